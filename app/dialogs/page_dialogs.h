#pragma once

// The dialogs of the page commands.
#include "app/dialogs/delete_pages_dialog.h"
#include "app/dialogs/insert_pages_dialog.h"
#include "app/dialogs/page_background_dialog.h"
#include "app/dialogs/page_dialog.h"
#include "app/dialogs/page_margin_setup_dialog.h"
#include "app/dialogs/page_number_dialog.h"
#include "app/dialogs/page_size_setup_dialog.h"
#include "app/dialogs/relocate_pages_dialog.h"
#include "app/dialogs/rotate_pages_dialog.h"
#include "app/dialogs/select_text_dialog.h"
