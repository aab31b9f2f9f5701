# The suite's Debian package, made by `make package` (cpack in the build folder):
# vorla-pdf_VERSION_amd64.deb. The programs and what they read beside them go to the
# installation folder /usr/lib/vorla-pdf, links to the user-facing ones to /usr/bin; the desktop
# entries, the ".zad" type, the icons, the session bus's activation files and the user units of
# the services, the office, browser and mail extensions with the mail add-in's host manifest, and
# the printer's CUPS backend to their system places. The maintainer scripts set up and take down
# the printer queue.
set(VORLA_INSTALL_FOLDER lib/vorla-pdf)
set(pkg ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS vorla-pdf vorla-pdf-crash-report jobspooler printforge ps2pdf pdfcore tillcalc
                tillcalc-keys vorlaz-en tapeguard-en postmerle-en tallybox-en vorla-viewctl
                vorla-foxviewplug vorla-peekhost vorla-shellverbs vorla-assisthost
                vorla-foxdocconvert vorla-outlookaddin vorla-officebridge
        RUNTIME DESTINATION ${VORLA_INSTALL_FOLDER})
# The office layer's bridge finds the office's runtime libraries through the library path the
# layer gives it: the build's search path of them goes.
install(CODE "
    file(RPATH_REMOVE FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VORLA_INSTALL_FOLDER}/vorla-officebridge\")")
install(TARGETS vorla_crypto vorla_http vorla_sha256 vorla_tiff vorla_pdfcore_script vorla_pdfcore_office LIBRARY DESTINATION ${VORLA_INSTALL_FOLDER})
# What the main program and the engine open beside the program.
install(DIRECTORY ${PROJECT_BINARY_DIR}/app/CMap ${PROJECT_BINARY_DIR}/app/Color
                  ${PROJECT_BINARY_DIR}/app/Help ${PROJECT_BINARY_DIR}/app/Templates
        DESTINATION ${VORLA_INSTALL_FOLDER})
install(CODE "
    file(GLOB pictures ${PROJECT_BINARY_DIR}/app/*.png ${PROJECT_BINARY_DIR}/app/*.conf)
    file(INSTALL \${pictures} DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${VORLA_INSTALL_FOLDER}\")")
install(DIRECTORY ${PROJECT_BINARY_DIR}/calculator/tillcalc/tillcalc-art
        DESTINATION ${VORLA_INSTALL_FOLDER})
# The calculator edition's launcher starts "tallyroll-en.bim" beside it; user-facing programs
# are linked into the path. Relative links keep the package relocatable for an unpack (-A).
install(CODE "
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VORLA_INSTALL_FOLDER}\")
    file(CREATE_LINK tillcalc \"\${folder}/tallyroll-en.bim\" SYMBOLIC)
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    foreach(program vorla-pdf pdfcore tillcalc)
        file(CREATE_LINK ../${VORLA_INSTALL_FOLDER}/\${program}
             \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/\${program}\" SYMBOLIC)
    endforeach()")

install(FILES ${pkg}/vorla-pdf.desktop ${pkg}/vorla-tilldesk.desktop
        DESTINATION share/applications)
install(FILES ${pkg}/vorla-pdf.xml DESTINATION share/mime/packages)
install(FILES ${pkg}/vorla-pdf.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${pkg}/application-x-zad.svg DESTINATION share/icons/hicolor/scalable/mimetypes)
install(FILES ${PROJECT_BINARY_DIR}/calculator/tillcalc/tillcalc-art/128.png
        DESTINATION share/icons/hicolor/32x32/apps RENAME vorla-tilldesk.png)
# The file managers' "Convert to PDF" entries and their pictures.
install(FILES ${pkg}/vorla-pdf-convert.desktop DESTINATION share/kio/servicemenus)
install(FILES ${pkg}/vorla-pdf-convert.nemo_action ${pkg}/vorla-pdf-convert-mail.nemo_action
        DESTINATION share/nemo/actions)
install(FILES ${pkg}/vorla-pdf-convert.fma.desktop DESTINATION share/file-manager/actions
        RENAME vorla-pdf-convert.desktop)
install(FILES ${pkg}/vorla-pdf-convert-mail.fma.desktop DESTINATION share/file-manager/actions
        RENAME vorla-pdf-convert-mail.desktop)
install(FILES ${pkg}/vorla-pdf-convert.xpm ${pkg}/vorla-pdf-convert-mail.xpm
        DESTINATION share/pixmaps)
# The services as the session bus starts them, through the user's service manager where one
# runs. A user's own registration (the programs' -Service and -RegServer) takes precedence.
install(FILES ${pkg}/org.vorla.JobSpooler.service ${pkg}/org.vorla.PrintForge.service
              ${pkg}/org.vorla.AssistHost.service
        DESTINATION share/dbus-1/services)
install(FILES ${pkg}/vorla-jobspooler.service ${pkg}/vorla-printforge.service
              ${pkg}/vorla-assisthost.service
        DESTINATION lib/systemd/user)
# The office extension as a bundled extension of the installed office, which every user's office
# takes up at its next start; the browser's and the mail program's extensions in their system
# extension folders, by application id.
# The office has loaded its own libraries when it loads the component: the build's search path
# of them goes.
install(CODE "
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/libreoffice/share/extensions/vorla-pdf-office\")
    file(ARCHIVE_EXTRACT INPUT ${VORLA_OFFICE_EXTENSION} DESTINATION \"\${folder}\")
    file(RPATH_REMOVE FILE \"\${folder}/libvorla-pdf-office.so\")
    execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded \"\${folder}/libvorla-pdf-office.so\")")
install(FILES ${VORLA_BROWSER_EXTENSION}
        DESTINATION "share/mozilla/extensions/{ec8030f7-c20a-464f-9b0e-13a3a9e97384}")
install(FILES ${VORLA_MAIL_EXTENSION}
        DESTINATION "share/mozilla/extensions/{3550f703-e582-4d05-9a08-453d09bdfdc6}")
# The mail add-in's host for every user; the browser's converter host is switched per user by
# the helper service, so it has no manifest of the package's.
install(FILES ${pkg}/org.vorla.outlookaddin.json DESTINATION lib/mozilla/native-messaging-hosts)
# CUPS runs a backend of mode 0700 as root, which it needs to hand each user's folder over.
install(TARGETS vorla-port RUNTIME DESTINATION lib/cups/backend
        PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
install(FILES ${pkg}/vorla-pdf.ppd DESTINATION share/ppd/vorla-pdf)
install(FILES ${pkg}/copyright DESTINATION share/doc/vorla-pdf)
install(CODE "
    execute_process(COMMAND gzip -9nc ${pkg}/changelog
                    OUTPUT_FILE ${PROJECT_BINARY_DIR}/changelog.gz)
    file(INSTALL ${PROJECT_BINARY_DIR}/changelog.gz
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/doc/vorla-pdf\")")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorla-pdf)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Vorla PDF developers <packages@vorla.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PDF editor suite with a virtual printer and converters")
set(CPACK_PACKAGE_DESCRIPTION "Vorla PDF opens, edits, signs and converts PDF documents.
The suite carries its conversion service with the virtual printer Vorla PDF,
the engine server, the edition launchers and the TillDesk cash register.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The office component's libraries, for its dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS /usr/lib/libreoffice/program)
# The programs the suite starts: CUPS for its printer with its filters for the pictures it makes
# PDFs of, Ghostscript for the PostScript, PDF, TIFF and text it prints (the engine server's
# ps2pdf, which reads TIFFs through libtiff itself), the desktop's openers and type database, the session bus;
# LibreOffice for the office conversions, which drive it through the bridge program over its C++
# interfaces, and for the office extension.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "cups-client, cups-daemon, cups-filters, dbus, xdg-utils, shared-mime-info, ghostscript")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libreoffice-writer-nogui | libreoffice-writer, libreoffice-calc-nogui | libreoffice-calc")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${pkg}/postinst ${pkg}/prerm ${pkg}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The package's own check, once `make package` has made it (skipped before).
if(VORLA_TESTS)
    add_test(NAME package.check
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-package
                     ${PROJECT_BINARY_DIR}/vorla-pdf_${PROJECT_VERSION}_amd64.deb
                     $<TARGET_FILE:vorla-setup>
                     $<$<TARGET_EXISTS:package_office_probe>:$<TARGET_FILE:package_office_probe>>)
    # It installs through vorla-setup, which takes the machine's one setup lock.
    set_tests_properties(package.check PROPERTIES SKIP_RETURN_CODE 77 LABELS "package;outside"
                         TIMEOUT 900
                         RESOURCE_LOCK vorla_setup_lock)
endif()
