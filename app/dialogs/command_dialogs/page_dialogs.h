#pragma once

// The dialogs of the page commands.
#include "app/dialogs/command_dialogs/delete_pages_dialog.h"
#include "app/dialogs/command_dialogs/insert_pages_dialog.h"
#include "app/dialogs/command_dialogs/page_background_dialog.h"
#include "app/dialogs/command_dialogs/page_dialog.h"
#include "app/dialogs/command_dialogs/page_margin_setup_dialog.h"
#include "app/dialogs/command_dialogs/page_number_dialog.h"
#include "app/dialogs/command_dialogs/page_size_setup_dialog.h"
#include "app/dialogs/command_dialogs/relocate_pages_dialog.h"
#include "app/dialogs/command_dialogs/rotate_pages_dialog.h"
#include "app/dialogs/command_dialogs/select_text_dialog.h"
