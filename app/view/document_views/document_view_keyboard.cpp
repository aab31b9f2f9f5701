// The document view's keyboard: the toolkit's keys as virtual-key codes, which go to the form
// fields, the Delete key, the nudge of the selected object, the caret's movements and edits or
// the scroll bars, in that order; typed characters go into a form field or the text at the
// caret. F11 and Escape switch full screen, where the arrow keys turn the pages.

#include <wx/event.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/command_dialogs/absent_font_dialog.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/document_view_internal.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"

namespace {

constexpr uint32_t kFullscreenCommand = 2323;
// The permission to change the page content.
constexpr uint32_t kModifyContent = 8;

}  // namespace

void DocumentView::TakeModifiers(const wxKeyEvent& event) {
    SetKeyModifiers(event.ControlDown(), event.AltDown(), event.ShiftDown());
}

namespace {

// The virtual-key code of a toolkit key; 0 for keys the view does not know.
int32_t VirtualKeyOf(int wxKey) {
    switch (wxKey) {
        case WXK_BACK:
            return DocumentView::kKeyBack;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            return DocumentView::kKeyReturn;
        case WXK_SPACE:
        case WXK_NUMPAD_SPACE:
            return DocumentView::kKeySpace;
        case WXK_TAB:
        case WXK_NUMPAD_TAB:
            return DocumentView::kKeyTab;
        case WXK_SHIFT:
            return DocumentView::kKeyShift;
        case WXK_ESCAPE:
            return DocumentView::kKeyEscape;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP:
            return DocumentView::kKeyPageUp;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN:
            return DocumentView::kKeyPageDown;
        case WXK_END:
        case WXK_NUMPAD_END:
            return DocumentView::kKeyEnd;
        case WXK_HOME:
        case WXK_NUMPAD_HOME:
            return DocumentView::kKeyHome;
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT:
            return DocumentView::kKeyLeft;
        case WXK_UP:
        case WXK_NUMPAD_UP:
            return DocumentView::kKeyUp;
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT:
            return DocumentView::kKeyRight;
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN:
            return DocumentView::kKeyDown;
        case WXK_DELETE:
        case WXK_NUMPAD_DELETE:
            return DocumentView::kKeyDelete;
        case WXK_F11:
            return DocumentView::kKeyF11;
        case WXK_WINDOWS_MENU:
        case WXK_MENU:
            return DocumentView::kKeyApps;
        default:
            break;
    }
    if (wxKey >= 'A' && wxKey <= 'Z') {
        return wxKey;
    }
    if (wxKey >= 'a' && wxKey <= 'z') {
        return wxKey - 'a' + 'A';
    }
    return 0;
}

}  // namespace

void DocumentView::OnKeyDownEvent(wxKeyEvent& event) {
    TakeModifiers(event);
    const int32_t key = VirtualKeyOf(event.GetKeyCode());
    // A movement or deletion key the view took ends here: passed on, an arrow key would move
    // the keyboard focus to the next window and Delete would become a character. The others go
    // on to become characters and the frame's shortcuts.
    const bool taken = key != 0 && OnKeyDown(key);
    // Space and Enter press form buttons and still become characters (typed into fields).
    if (!taken || (key >= kKeyA && key <= 'Z') || key == kKeySpace || key == kKeyReturn) {
        event.Skip();
    }
}

void DocumentView::OnKeyUpEvent(wxKeyEvent& event) {
    TakeModifiers(event);
    const int32_t key = VirtualKeyOf(event.GetKeyCode());
    if (key != 0) {
        OnKeyUp(key);
    }
    event.Skip();
}

void DocumentView::OnCharEvent(wxKeyEvent& event) {
    TakeModifiers(event);
    const wxChar character = event.GetUnicodeKey();
    if (character == WXK_NONE) {
        // A key without a character (an arrow the view left): nothing to type.
        event.Skip();
        return;
    }
    // Text selection swallows characters; otherwise the default handling follows.
    const bool swallowed = editMode_ == kSelectText;
    OnChar(static_cast<char16_t>(character));
    if (!swallowed) {
        event.Skip();
    }
}

bool DocumentView::OnKeyDown(int32_t key) {
    Core::Document* document = GetEngineDocument();
    if (!inputEnabled_ || document == nullptr || !document->IsLoaded()) {
        return false;
    }
    ActionRegistry& registry = ActionRegistry::Instance();
    bool taken = true;
    if (key == kKeyF11) {
        SetFullscreen(!IsFullScreen());
        registry.UpdateAction(kFullscreenCommand);
    } else if (key == kKeyEscape) {
        // Outside full screen the key is left to the others.
        taken = IsFullScreen();
        SetFullscreen(false);
        registry.UpdateAction(kFullscreenCommand);
    } else {
        // Full screen turns pages, Shift to the first or last; the key then goes on as well.
        if (!IsHostedViewer() && IsFullScreen()) {
            const bool shift = IsShiftKeyDown();
            if (key == kKeyRight || key == kKeyDown) {
                if (shift) {
                    GoToPage(GetPageCount());
                } else {
                    GoToNextPage();
                }
            } else if (key == kKeyLeft || key == kKeyUp) {
                if (shift) {
                    GoToPage(1);
                } else {
                    GoToPreviousPage();
                }
            }
        }
        if (editMode_ == kSelectText) {
            if (!HandleCaretKey(*document, key)) {
                taken = HandleScrollKey(key);
            }
        } else if (GetWidgetAnnotations().OnKeyDown(key)) {
            Refresh();
        } else if (DeleteKey(*document, key)) {
        } else if (NudgeSelection(key)) {
        } else if (!HandleCaretKey(*document, key)) {
            taken = HandleScrollKey(key);
        }
    }
    registry.UpdateAction(2584);
    registry.UpdateAction(2585);
    registry.UpdateActions(kToolGroup);
    registry.UpdateAction(kSaveCommand);
    registry.UpdateAction(2414);
    registry.UpdateAction(2574);
    return taken;
}

void DocumentView::OnKeyUp(int32_t key) {
    if (!inputEnabled_) {
        return;
    }
    if (editMode_ != kSelectText && GetWidgetAnnotations().OnKeyUp(key)) {
        Refresh();
        ActionRegistry::Instance().UpdateAction(kSaveCommand);
        return;
    }
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return;
    }
    if (key == kKeyShift && caret_.IsActive()) {
        document->GetCaret().SetExtendSelection(false);
    }
    if (key == kKeyApps && document->GetCaret().IsPlaced()) {
        // The menu of the tool opens at the caret, as a right press there would: at the middle
        // of its line, which lies on the text (its top corner may fall outside the glyphs).
        const Math::Segment line = document->GetCaret().GetCaretSegment();
        Math::Point client;
        PageToClient(client,
                     Math::Point((line.start.x + line.end.x) / 2, (line.start.y + line.end.y) / 2),
                     CaretPageIndex(*document));
        // Halves away from zero, as std::lround rounds.
        OnRButtonDown(0, POINT{static_cast<int32_t>(std::lround(client.x)),
                               static_cast<int32_t>(std::lround(client.y))});
    }
}

bool DocumentView::HandleScrollKey(int32_t key) {
    switch (key) {
        case kKeyLeft:
            OnHScroll(0, 0);
            return true;
        case kKeyRight:
            OnHScroll(1, 0);
            return true;
        case kKeyUp:
            OnVScroll(0, 0);
            return true;
        case kKeyDown:
            OnVScroll(1, 0);
            return true;
        case kKeyHome:
        case kKeyEnd:
            SetAnnotationManagersActive(false);
            if (key == kKeyHome ? ShowDocumentStart() : ShowDocumentEnd()) {
                Refresh();
                UpdateCaretPosition();
                ActionRegistry::Instance().UpdateActions(kNavigationGroup);
            }
            return true;
        default:
            return false;
    }
}

const std::vector<DocumentView::CaretKey>& DocumentView::CaretKeys() {
    using C = Core::CCaret;
    static const std::vector<CaretKey> keys = {
        {kKeyLeft, &C::MoveLeft, &C::MoveWordLeft},
        {kKeyRight, &C::MoveRight, &C::MoveWordRight},
        {kKeyUp, &C::MoveUp, &C::MoveUp},
        {kKeyDown, &C::MoveDown, &C::MoveDown},
        {kKeyHome, &C::MoveLineStart, &C::MoveBlockStart},
        {kKeyEnd, &C::MoveLineEnd, &C::MoveBlockEnd},
        {kKeyPageUp, nullptr, &C::MovePageStart},
        {kKeyPageDown, nullptr, &C::MovePageEnd},
    };
    return keys;
}

const DocumentView::CaretKey* DocumentView::FindCaretKey(int32_t key) {
    for (const CaretKey& entry : CaretKeys()) {
        if (entry.key == key) {
            return &entry;
        }
    }
    return nullptr;
}

bool DocumentView::HandleCaretKey(Core::Document& document, int32_t key) {
    const std::shared_ptr<DocumentController> controller = GetDocument();
    if ((key == kKeyBack || key == kKeyDelete) && controller &&
        !controller->GetPermissions().IsAllowed(kModifyContent, true)) {
        return true;
    }
    Core::CCaret& caret = document.GetCaret();
    if (!caret.IsPlaced()) {
        return false;
    }
    if (key == kKeyShift) {
        caret.SetExtendSelection(true);
        return true;
    }
    const bool ctrl = IsCtrlKeyDown();
    if (ctrl && key == kKeyA) {
        caret.SelectBlock();
    } else if (ctrl && key == kKeyD) {
        caret.CollapseSelection();
    } else if (const CaretKey* entry = FindCaretKey(key)) {
        if (const CaretMove move = ctrl ? entry->withCtrl : entry->plain) {
            (caret.*move)();
        }
    } else if (key == kKeyBack || key == kKeyDelete) {
        if (editMode_ != kSelectText) {
            if (key == kKeyBack) {
                caret.BackspaceKey();
            } else {
                caret.DeleteKey();
            }
        }
        if (key == kKeyDelete && !caret.IsPlaced()) {
            activeTransformer_.reset();
            caret_.Hide();
            Invalidate();
            return true;
        }
    } else {
        return true;
    }
    AttachTextTransformer(document, CaretPageIndex(document), true);
    ScrollCaretIntoView();
    Refresh();
    UpdateCaretPosition();
    ActionRegistry::Instance().UpdateAction(2599);
    ActionRegistry::Instance().UpdateAction(2600);
    return true;
}

bool DocumentView::IsInsertableCharacter(char16_t character, bool ctrl, bool alt) {
    return !ctrl && !alt && character != kKeyBack && character != kKeyEscape;
}

void DocumentView::OnChar(char16_t character) {
    if (editMode_ == kSelectText) {
        return;
    }
    // The notice is modal: the keys typed while it is up reach it, not the view. It keeps the
    // characters among them, and they are typed here once it is closed, after those that were
    // typed before it, so that a fast typist loses none of them.
    std::u16string pending(1, character);
    for (size_t next = 0; next < pending.size(); ++next) {
        if (!TypeCharacter(pending[next]))
            continue;
        AbsentProperSysFontDlg notice;
        notice.DoModal();
        pending += notice.GetTypedText();
    }
}

bool DocumentView::TypeCharacter(char16_t character) {
    try {
        if (GetWidgetAnnotations().OnChar(character)) {
            Refresh();
            // The field's typing can be undone, cut and copied now.
            ActionRegistry::Instance().UpdateActions(kToolGroup);
            ActionRegistry::Instance().UpdateAction(kSaveCommand);
            return false;
        }
    } catch (const Core::AbsentProperSystemFontException&) {
        SetMissingFontReported(true);
    }
    Core::Document* document = GetEngineDocument();
    const std::shared_ptr<DocumentController> controller = GetDocument();
    if (document == nullptr || !document->IsLoaded() || !caret_.IsActive() ||
        !IsInsertableCharacter(character, IsCtrlKeyDown(), IsAltKeyDown()) ||
        (controller && !controller->GetPermissions().IsAllowed(kModifyContent, true))) {
        return false;
    }
    bool missingGlyph = false;
    try {
        document->GetCaret().TypeCharacter(character);
    } catch (const Core::AbsentProperSystemFontException&) {
        missingGlyph = true;
    }
    ActionRegistry::Instance().UpdateActions(kToolGroup);
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
    AttachTextTransformer(*document, CaretPageIndex(*document), true);
    // Reported once the caret's block and font are taken note of: doing so resets the report
    // when they are new, which would hide it at the first key typed into a block.
    if (missingGlyph)
        SetMissingFontReported(true);
    ScrollCaretIntoView();
    Refresh();
    UpdateCaretPosition();
    // Told once the page shows what was typed; the notice keeps itself away when asked to.
    return missingGlyph;
}
