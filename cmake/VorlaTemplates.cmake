# The folders the main program opens beside its file: "Templates" (made at build time by
# tools/make_templates into VORLA_TEMPLATES_DIR) and "Help" (app/shell/help).
#
#   vorla_program_folders_beside(TARGET)
#       Copies both folders beside TARGET before it is built; does nothing when TARGET does not
#       exist (tests switched off).

set(VORLA_TEMPLATES_DIR ${PROJECT_BINARY_DIR}/Templates)
set(VORLA_HELP_DIR ${PROJECT_SOURCE_DIR}/app/shell/help)

function(vorla_program_folders_beside target)
    vorla_folder_beside(${target} Templates ${VORLA_TEMPLATES_DIR} vorla_templates)
    vorla_folder_beside(${target} Help ${VORLA_HELP_DIR})
endfunction()
