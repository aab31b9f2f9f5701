// The registration tables of the commands, in their order. A command whose class comes with
// a later part of the program holds a placeholder that keeps its first state.
#include "app/commands/actions/action_registry.h"
#include "app/commands/actions/application_actions.h"
#include "app/commands/actions/basic_actions.h"
#include "app/commands/actions/comment_actions.h"
#include "app/commands/actions/edit_actions.h"
#include "app/commands/actions/file_actions.h"
#include "app/commands/actions/font_actions.h"
#include "app/commands/actions/form_data_actions.h"
#include "app/commands/actions/form_design_actions.h"
#include "app/commands/actions/image_actions.h"
#include "app/commands/actions/mode_actions.h"
#include "app/commands/actions/pages_action.h"
#include "app/commands/actions/security_actions.h"
#include "app/commands/actions/view_actions.h"
#include "app/commands/actions/zoom_actions.h"

namespace {

// Makes the factory for a command class whose constructor needs no arguments. Of<T>() creates no
// action; one comes into being each time the factory is called, so two rows naming the same class
// do not share an object. T must be default constructible, and a shared pointer to it must convert
// to what ActionFactory returns. A class such as HandModeAction carries its id, 2306, in its own
// constructor, so the number in its row has to be kept equal by hand.
template <typename T>
ActionFactory Of() {
    // Nothing is captured, since T alone settles what is built. The lambda returns a
    // std::shared_ptr<T>, and the conversion to the common action pointer happens inside
    // ActionFactory.
    return [] { return std::make_shared<T>(); };
}

// Each colour registration holds its own action.
ActionFactory TextColor(uint32_t command) {
    // The id is captured by value because the factory outlives this call, and a reference to the
    // parameter would dangle. Of<T>() cannot serve here, as it passes no argument: the factory
    // from TextColor(2333) builds TextColorAction(2333), and the one from TextColor(2335) builds
    // TextColorAction(2335).
    return [command] { return std::make_shared<TextColorAction>(command); };
}

// Each highlight registration holds its own action.
ActionFactory Highlight(uint32_t command) {
    // Rows 2336, 2337 and 2338 share both the class and the name string, so the captured id is
    // what tells their actions apart when they are built. Each of these rows writes its id twice,
    // once as the command and once as the argument, and the two must agree.
    return [command] { return std::make_shared<HighlightAction>(command); };
}

ActionFactory Placeholder(const char* className) {
    return [className] { return std::make_shared<PlaceholderAction>(className); };
}

}  // namespace

// The rows for the groups themselves. Both numbers of a row are the same here, because a group is
// registered under its own id: {2211, 2211} is the group 2211. The ten tab rows come first, each
// with a class of its own, and the remaining groups use EmptyAction. The order is not numeric
// (2241 stands before 2240, and 2249 before 2248), so code that reads the table must not search it
// as if it were sorted.
const std::vector<ActionRow>& ActionRegistry::GroupRows() {
    // A static local is built once, on the first call, and C++ makes that first build safe against
    // a second thread arriving at the same time. Building it creates the rows and their factories
    // but no actions, so reading the table does not run any action's constructor. The rows are
    // copied out of the initializer list, which means that ActionRow and the factories in it must
    // stay copyable.
    static const std::vector<ActionRow> rows = {
        {2211, 2211, "ViewTabAction", Of<ViewTabAction>()},
        {2202, 2202, "CreateAndConvertTabAction", Of<CreateAndConvertTabAction>()},
        {2203, 2203, "EditAndInsertTabAction", Of<EditAndInsertTabAction>()},
        {2209, 2209, "ReviewTabAction", Of<ReviewTabAction>()},
        {2558, 2558, "FormsTabAction", Of<FormsTabAction>()},
        {2210, 2210, "SecureAndSignTabAction", Of<SecureAndSignTabAction>()},
        {2208, 2208, "OptionsTabAction", Of<OptionsTabAction>()},
        {2590, 2590, "CustomTabAction", Of<CustomTabAction>()},
        {2205, 2205, "HelpTabAction", Of<HelpTabAction>()},
        {2663, 2663, "ReaderAdvancedTabAction", Of<ReaderAdvancedTabAction>()},
        {2212, 2212, "EmptyAction", Of<EmptyAction>()},
        {2213, 2213, "EmptyAction", Of<EmptyAction>()},
        {2214, 2214, "EmptyAction", Of<EmptyAction>()},
        {2215, 2215, "EmptyAction", Of<EmptyAction>()},
        {2216, 2216, "EmptyAction", Of<EmptyAction>()},
        {2217, 2217, "EmptyAction", Of<EmptyAction>()},
        {2218, 2218, "EmptyAction", Of<EmptyAction>()},
        {2219, 2219, "EmptyAction", Of<EmptyAction>()},
        {2220, 2220, "EmptyAction", Of<EmptyAction>()},
        {2221, 2221, "EmptyAction", Of<EmptyAction>()},
        {2222, 2222, "EmptyAction", Of<EmptyAction>()},
        {2223, 2223, "EmptyAction", Of<EmptyAction>()},
        {2224, 2224, "EmptyAction", Of<EmptyAction>()},
        {2225, 2225, "EmptyAction", Of<EmptyAction>()},
        {2226, 2226, "EmptyAction", Of<EmptyAction>()},
        {2227, 2227, "EmptyAction", Of<EmptyAction>()},
        {2228, 2228, "EmptyAction", Of<EmptyAction>()},
        {2229, 2229, "EmptyAction", Of<EmptyAction>()},
        {2230, 2230, "EmptyAction", Of<EmptyAction>()},
        {2231, 2231, "EmptyAction", Of<EmptyAction>()},
        {2232, 2232, "EmptyAction", Of<EmptyAction>()},
        {2235, 2235, "EmptyAction", Of<EmptyAction>()},
        {2236, 2236, "EmptyAction", Of<EmptyAction>()},
        {2237, 2237, "EmptyAction", Of<EmptyAction>()},
        {2238, 2238, "EmptyAction", Of<EmptyAction>()},
        {2239, 2239, "EmptyAction", Of<EmptyAction>()},
        {2241, 2241, "EmptyAction", Of<EmptyAction>()},
        {2240, 2240, "EmptyAction", Of<EmptyAction>()},
        {2242, 2242, "EmptyAction", Of<EmptyAction>()},
        {2243, 2243, "EmptyAction", Of<EmptyAction>()},
        {2245, 2245, "EmptyAction", Of<EmptyAction>()},
        {2660, 2660, "EmptyAction", Of<EmptyAction>()},
        {2246, 2246, "EmptyAction", Of<EmptyAction>()},
        {2247, 2247, "EmptyAction", Of<EmptyAction>()},
        {2249, 2249, "EmptyAction", Of<EmptyAction>()},
        {2248, 2248, "EmptyAction", Of<EmptyAction>()},
        {2613, 2613, "EmptyAction", Of<EmptyAction>()},
        {2617, 2617, "EmptyAction", Of<EmptyAction>()},
        {2591, 2591, "EmptyAction", Of<EmptyAction>()},
        {2594, 2594, "EmptyAction", Of<EmptyAction>()},
        {2559, 2559, "EmptyAction", Of<EmptyAction>()},
        {2589, 2589, "EmptyAction", Of<EmptyAction>()},
    };
    // Every caller gets a reference to the same table, which lives until the program's static
    // objects are destroyed. Iterators and row references taken from it stay valid until then,
    // since the vector is const and never grows.
    return rows;
}

// The rows for the single commands: the first number is the group a command belongs to, the second
// its own id, so {2216, 2573} is the zoom command of group 2216. The rows of one group stand
// together. Other actions refer to a command by this same pair, as the PagesAction constructor
// does with 2216 and 2573, 2226 and 2314, or 2234 and 57643; moving a command to another group or
// renumbering it means changing those places as well.
const std::vector<ActionRow>& ActionRegistry::CommandRows() {
    // The command id is what sets a row apart, not the name or the class. NewFileAction serves
    // both 2452 and 57600, QuickFindNextAction both 1931 and 2678, and ClippAction both 2572 and
    // 2570. Each of these rows has its own factory, so state kept in the object behind one id is
    // not seen by the object behind the other. EmptyAction likewise fills 1937 and 1938. The show
    // and delete commands of the shape comments, such as 2632 and 2633, pass no id to their base
    // class, so their number is bound to them here.
    static const std::vector<ActionRow> rows = {
        {2591, 9607, "ModifyCustomTabAction", Of<ModifyCustomTabAction>()},
        {2213, 57601, "OpenFileAction", Of<OpenFileAction>()},
        {2213, 57602, "CloseFileAction", Of<CloseFileAction>()},
        {2213, 2452, "NewFileAction", Of<NewFileAction>()},
        {2213, 57600, "NewFileAction", Of<NewFileAction>()},
        {2213, 2451, "NewFileFromTemplateAction", Of<NewFileFromTemplateAction>()},
        {2213, 57603, "SaveFileAction", Of<SaveFileAction>()},
        {2213, 57604, "SaveFileAsAction", Of<SaveFileAsAction>()},
        {2213, 57612, "SendFileAction", Of<SendFileAction>()},
        {2213, 57607, "PrintFileAction", Of<PrintFileAction>()},
        {2213, 57606, "PrintOptionsAction", Of<PrintOptionsAction>()},
        {2212, 2306, "HandModeAction", Of<HandModeAction>()},
        {2212, 2307, "CopyModeAction", Of<CopyModeAction>()},
        {2212, 2308, "EditModeAction", Of<EditModeAction>()},
        {2215, 57636, "FindAction", Of<FindAction>()},
        {2215, 1931, "QuickFindNextAction", Of<QuickFindNextAction>()},
        {2215, 2678, "QuickFindNextAction", Of<QuickFindNextAction>()},
        {2215, 2677, "QuickFindPrevAction", Of<QuickFindPrevAction>()},
        {2226, 2407, "BookmarksAction", Of<BookmarksAction>()},
        {2226, 2598, "PagePreviewAction", Of<PagePreviewAction>()},
        {2226, 2313, "GoToPrevPageAction", Of<GoToPrevPageAction>()},
        {2226, 2312, "GoToNextPageAction", Of<GoToNextPageAction>()},
        {2226, 1935, "GoToHomePageAction", Of<GoToHomePageAction>()},
        {2226, 1936, "GoToEndPageAction", Of<GoToEndPageAction>()},
        {2226, 2314, "GoToPageAction", Of<GoToPageAction>()},
        {2216, 2573, "ZoomAction", Of<ZoomAction>()},
        {2216, 2324, "ZoomInAction", Of<ZoomInAction>()},
        {2216, 2325, "ZoomOutAction", Of<ZoomOutAction>()},
        {2229, 2328, "ActualSizeAction", Of<ActualSizeAction>()},
        {2229, 2326, "FitPageAction", Of<FitPageAction>()},
        {2229, 2327, "FitWidthAction", Of<FitWidthAction>()},
        {2229, 1937, "EmptyAction", Of<EmptyAction>()},
        {2227, 2316, "SingleAction", Of<SingleAction>()},
        {2227, 2317, "ContinuousAction", Of<ContinuousAction>()},
        {2227, 2318, "FacingAction", Of<FacingAction>()},
        {2227, 2319, "FacingContinuousAction", Of<FacingContinuousAction>()},
        {2227, 2320, "PageFlipAction", Of<PageFlipAction>()},
        {2227, 2323, "FullscreenAction", Of<FullscreenAction>()},
        {2227, 1938, "EmptyAction", Of<EmptyAction>()},
        {2228, 2359, "LeftRotateAction", Of<LeftRotateAction>()},
        {2228, 2360, "RightRotateAction", Of<RightRotateAction>()},
        {2221, 2367, "ImportAction", Of<ImportAction>()},
        {2221, 2664, "ImportWordAction", Of<ImportWordAction>()},
        {2221, 2665, "ImportExcelAction", Of<ImportExcelAction>()},
        {2221, 2666, "ImportPowerpointAction", Of<ImportPowerpointAction>()},
        {2221, 2368, "ImportClipboardToPDF", Of<ImportClipboardToPDF>()},
        {2221, 2374, "CombineAction", Of<CombineAction>()},
        {2221, 2556, "BatchProcessAction", Of<BatchProcessAction>()},
        {2222, 2370, "ConvertToMSWordAction", Of<ConvertToMSWordAction>()},
        {2222, 2373, "ConvertToMSExcelAction", Of<ConvertToMSExcelAction>()},
        {2222, 2371, "ConvertToHtmlAction", Of<ConvertToHtmlAction>()},
        {2222, 2372, "ExportImageAction", Of<ExportImageAction>()},
        {2234, 57634, "CopyAction", Of<CopyAction>()},
        {2234, 57637, "PasteAction", Of<PasteAction>()},
        {2234, 2450, "PopupPasteAction", Of<PopupPasteAction>()},
        {2234, 57635, "CutAction", Of<CutAction>()},
        {2234, 57643, "UndoAction", Of<UndoAction>()},
        {2234, 57644, "RedoAction", Of<RedoAction>()},
        {2234, 2405, "MoveFrontAction", Of<MoveFrontAction>()},
        {2234, 2406, "MoveBackAction", Of<MoveBackAction>()},
        {2234, 2412, "CopyTextAsTableAction", Of<CopyTextAsTableAction>()},
        {2239, 2380, "InsertImageAction", Of<InsertImageAction>()},
        {2239, 2402, "CopyOriginalImageAction", Of<CopyOriginalImageAction>()},
        {2239, 2548, "CustomResolutionAction", Of<CustomResolutionAction>()},
        {2239, 2545, "PrintResolutionAction", Of<PrintResolutionAction>()},
        {2239, 2546, "OfficeResolutionAction", Of<OfficeResolutionAction>()},
        {2239, 2547, "WebResolutionAction", Of<WebResolutionAction>()},
        {2239, 2572, "ClippAction", Of<ClippAction>()},
        {2239, 2586, "CropAction", Of<CropAction>()},
        {2239, 2570, "ClippAction", Of<ClippAction>()},
        {2239, 2404, "RecognizeAction", Of<RecognizeAction>()},
        {2236, 2375, "InsertPageAction", Of<InsertPageAction>()},
        {2236, 2376, "MovePageAction", Of<MovePageAction>()},
        {2236, 2377, "DeletePageAction", Of<DeletePageAction>()},
        {2236, 2401, "RotatePageAction", Of<RotatePageAction>()},
        {2236, 2576, "PageBackgroundAction", Of<PageBackgroundAction>()},
        {2236, 2601, "PageSizeChangeAction", Of<PageSizeChangeAction>()},
        {2236, 2602, "PageSizeSetupAction", Of<PageSizeSetupAction>()},
        {2236, 2604, "PageMarginChangeAction", Of<PageMarginChangeAction>()},
        {2236, 2605, "PageMarginSetupAction", Of<PageMarginSetupAction>()},
        {2236, 2612, "PageNumberAction", Of<PageNumberAction>()},
        {2218, 2331, "FontFaceAction", Of<FontFaceAction>()},
        {2218, 2339, "BoldAction", Of<BoldAction>()},
        {2218, 2340, "ItalicizeAction", Of<ItalicizeAction>()},
        {2218, 2333, "TextColorAction", TextColor(2333)},
        {2218, 2334, "TextColorAction", TextColor(2334)},
        {2218, 2335, "TextColorAction", TextColor(2335)},
        {2218, 2332, "TextSizeAction", Of<TextSizeAction>()},
        {2218, 2599, "FontGrowAction", Of<FontGrowAction>()},
        {2218, 2600, "FontShrinkAction", Of<FontShrinkAction>()},
        {2218, 2584, "MergeTextBlocksAction", Of<MergeTextBlocksAction>()},
        {2218, 2585, "SplitTextBlockAction", Of<SplitTextBlockAction>()},
        {2218, 2679, "SelectTextAction", Of<SelectTextAction>()},
        {2218, 2681, "MessageBarAction", Of<MessageBarAction>()},
        {2241, 2336, "HighlightAction", Highlight(2336)},
        {2241, 2337, "HighlightAction", Highlight(2337)},
        {2241, 2338, "HighlightAction", Highlight(2338)},
        {2241, 2424, "HighlightPopupAction", Of<HighlightPopupAction>()},
        {2241, 2425, "HighlightDeleteAction", Of<HighlightDeleteAction>()},
        {2241, 2577, "HideCommentsAction", Of<HideCommentsAction>()},
        {2241, 2300, "StickerAction", Of<StickerAction>()},
        {2241, 2583, "StickerDeleteAction", Of<StickerDeleteAction>()},
        {2241, 2582, "StickerPopupAction", Of<StickerPopupAction>()},
        {2241, 2378, "LinkAction", Of<LinkAction>()},
        {2241, 2414, "LinkObjectAction", Of<LinkObjectAction>()},
        {2241, 2549, "LinkDeleteAction", Of<LinkDeleteAction>()},
        {2241, 2417, "StampAction", Of<StampAction>()},
        {2241, 2636, "StampSaveDynamicAction", Of<StampSaveDynamicAction>()},
        {2241, 2550, "StampShowPopupAction", Of<StampShowPopupAction>()},
        {2241, 2551, "StampDeleteAction", Of<StampDeleteAction>()},
        {2241, 2388, "PencilAction", Of<PencilAction>()},
        {2241, 2581, "PencilDeleteAction", Of<PencilDeleteAction>()},
        {2241, 2580, "PencilPopupAction", Of<PencilPopupAction>()},
        {2248, 2382, "SquareAction", Of<SquareAction>()},
        {2248, 2633, "SquareDeleteAction", Of<SquareDeleteAction>()},
        {2248, 2632, "SquarePopupAction", Of<SquarePopupAction>()},
        {2248, 2634, "CirclePopupAction", Of<CirclePopupAction>()},
        {2248, 2383, "CircleAction", Of<CircleAction>()},
        {2248, 2635, "CircleDeleteAction", Of<CircleDeleteAction>()},
        {2247, 2411, "SnapshotAction", Of<SnapshotAction>()},
        {2247, 2400, "AttachmentAction", Of<AttachmentAction>()},
        {2247, 2574, "HeaderRetainAction", Of<HeaderRetainAction>()},
        {2418, 2418, "CompareDocumentsAction", Of<CompareDocumentsAction>()},
        {2225, 2365, "SecurityAction", Of<SecurityAction>()},
        {2225, 2410, "PermissionAction", Of<PermissionAction>()},
        {2225, 2366, "SignatureAction", Of<SignatureAction>()},
        {2225, 2552, "ValidateSignatureAction", Of<ValidateSignatureAction>()},
        {2225, 2553, "ViewSignedVersionAction", Of<ViewSignedVersionAction>()},
        {2225, 2554, "CompareSignedVersionAction", Of<CompareSignedVersionAction>()},
        {2225, 2557, "DeleteSignatureAction", Of<DeleteSignatureAction>()},
        {2225, 2555, "ShowSignaturePropertiesAction", Of<ShowSignaturePropertiesAction>()},
        {2232, 2430, "LanguageAction", Of<LanguageAction>()},
        {2232, 2329, "DefaultAction", Of<DefaultAction>()},
        {2232, 2403, "DocumentPropertiesAction", Of<DocumentPropertiesAction>()},
        {2232, 2575, "OptimizedSaveAction", Of<OptimizedSaveAction>()},
        {2232, 2409, "SupportAction", Of<SupportAction>()},
        {2232, 2595, "BugReportAction", Of<BugReportAction>()},
        {2232, 2361, "HelpAction", Of<HelpAction>()},
        {2232, 2363, "CheckUpdateAction", Of<CheckUpdateAction>()},
        {2232, 2390, "AboutAction", Of<AboutAction>()},
        {2660, 9907, "AllowAutomaticUpdateAction", Of<AllowAutomaticUpdateAction>()},
        {2559, 2566, "AddTextFieldAction", Of<AddTextFieldAction>()},
        {2559, 2560, "AddCheckBoxAction", Of<AddCheckBoxAction>()},
        {2559, 2561, "AddRadioButtonAction", Of<AddRadioButtonAction>()},
        {2559, 2562, "AddComboBoxAction", Of<AddComboBoxAction>()},
        {2559, 2563, "AddListBoxAction", Of<AddListBoxAction>()},
        {2559, 2564, "AddPushButtonAction", Of<AddPushButtonAction>()},
        {2559, 2569, "FieldHighlightAction", Of<FieldHighlightAction>()},
        {2613, 2614, "SetTabOrderAction", Of<SetTabOrderAction>()},
        {2613, 2615, "SetCalculationOrderAction", Of<SetCalculationOrderAction>()},
        {2617, 2619, "FormImportAction", Of<FormImportAction>()},
        {2617, 2620, "FormExportAction", Of<FormExportAction>()},
        {2617, 2621, "FormResetAction", Of<FormResetAction>()},
    };
    // As with the group rows, the table is fixed after its first use, so a new command has to be
    // written into the initializer above. Its class needs its header included at the top, and a
    // default constructor if it goes through Of<T>(); a class that takes its id as an argument
    // needs a small factory function like TextColor. If the class also states its id in its
    // constructor, as SquareAction does with 2382, the row must repeat that same number.
    return rows;
}
