/*
 * Gives each document's scripts a global object of their own, backed by a DocumentHost.
 * NewDocObject creates the global in a new realm, puts the shared prototype with the methods
 * behind it and defines the accessors on it; SetDocHost then stores the host as a raw pointer in a
 * reserved slot. Accessors take the host from the object they are called on, methods search for it
 * from their receiver, and both answer undefined when there is none. BuildDocTemplate must have
 * run, and the shared global must exist, before NewDocObject can succeed. Mailing and printing
 * pause the script watchdog while the host works.
 */
#include "app/scripting/runtime/doc_object.h"

#include <js/Date.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>
#include <js/Realm.h>

#include <exception>
#include <functional>
#include <string>

#include "app/scripting/runtime/class_template.h"
#include "app/scripting/runtime/document_host.h"
#include "app/scripting/runtime/document_script_context.h"
#include "app/scripting/runtime/field_object.h"
#include "app/scripting/runtime/script_engine.h"
#include "app/scripting/runtime/script_values.h"
#include "app/scripting/runtime/script_watchdog.h"
#include "engine/base/runtime/file.h"
#include "engine/document/model/document.h"
#include "engine/document/model/insert_page_context.h"
#include "engine/document/structure/file_info.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/form_field.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/syntax/parser/pdf_file.h"

namespace JSApi {

namespace {

constexpr size_t kHostSlot = 0;

// The global flags let the engine use objects of this class as globals. The address of this
// constant also identifies a document's object: SetDocHost and GetDocHost compare against it
// before they touch the slot.
const JSClass kDocClass = {
    "Doc",  JSCLASS_GLOBAL_FLAGS_WITH_SLOTS(2), &JS::DefaultGlobalClassOps, nullptr, nullptr,
    nullptr};

// One template serves all documents, so they share a single prototype object and its methods.
ClassTemplate& DocTemplate() {
    static ClassTemplate docTemplate;
    return docTemplate;
}

// The host of an accessor's holder.
DocumentHost* AccessorHost(const JS::CallArgs& args) {
    // toObject may only be called on an object, hence the check first; GetDocHost then answers
    // null for an object of another class.
    return args.thisv().isObject() ? GetDocHost(&args.thisv().toObject()) : nullptr;
}

// The host of a method's receiver: the first object along its prototype chain with slots. A
// method called without a receiver has the global of the script that called it (the method
// itself runs in the shared realm where the class was built).
DocumentHost* MethodHost(JSContext* cx, const JS::CallArgs& args) {
    JS::RootedObject receiver(cx);
    // A bare getField('a') arrives without a receiver. computeThis would supply the global of the
    // method's own realm, which is not the calling document's, so the caller's global is taken
    // instead.
    if (args.thisv().isNullOrUndefined())
        receiver = JS::GetScriptedCallerGlobal(cx);
    else if (!args.computeThis(cx, &receiver))
        JS_ClearPendingException(cx);
    // The receiver may be null, for instance when no script is on the stack, and is then passed on
    // as a null value.
    JS::RootedValue value(cx, JS::ObjectOrNullValue(receiver));
    return GetDocHost(FindHostObject(cx, value));
}

// Null passes through, so a caller can test the result once instead of testing host and document
// separately.
Core::Document* HostDocument(DocumentHost* host) {
    return host != nullptr ? host->GetScriptDocument() : nullptr;
}

// Null may mean no host, no document or no info; GetInfoText checks the document separately to
// tell these apart.
std::shared_ptr<Core::FileInfo> HostInfo(DocumentHost* host) {
    Core::Document* document = HostDocument(host);
    return document != nullptr ? document->GetFileInfo() : nullptr;
}

// Shared by the placeholder accessors and methods. As a setter it drops the value, so the property
// goes on reading undefined.
bool Undefined(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

// The engine takes a plain function pointer with no data attached, so the FileInfo getter is a
// template argument and each property has its own instance. A script reads undefined without a
// document, but an empty text when there is a document without info.
template <const std::u16string& (Core::FileInfo::*Get)() const>
bool GetInfoText(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    DocumentHost* host = AccessorHost(args);
    if (HostDocument(host) == nullptr)
        return true;
    const std::shared_ptr<Core::FileInfo> info = HostInfo(host);
    args.rval().set(TextValue(cx, info != nullptr ? ((*info).*Get)() : std::u16string()));
    return true;
}

// The counterpart of GetInfoText: the assignment is dropped silently when there is no info to
// write to.
template <void (Core::FileInfo::*Set)(std::u16string)>
bool SetInfoText(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    // The script's text as it stands, every character kept.
    if (const std::shared_ptr<Core::FileInfo> info = HostInfo(AccessorHost(args)))
        ((*info).*Set)(ToText(cx, args.get(0)));
    return true;
}

bool GetCreationDate(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    if (HostDocument(AccessorHost(args)) == nullptr)
        return true;
    // A new object at each read, so a script that changes the date it got does not affect the next
    // read.
    JSObject* date = JS::NewDateObject(cx, JS::TimeClip(0.0));
    if (date == nullptr)
        JS_ClearPendingException(cx);
    else
        args.rval().setObject(*date);
    return true;
}

bool GetDocumentFileName(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    DocumentHost* host = AccessorHost(args);
    if (HostDocument(host) != nullptr)
        args.rval().set(TextValue(cx, host->GetScriptPathName()));
    return true;
}

// A file of 3 GiB, 3221225472 bytes, reads as -1073741824, and one of 5 GiB as 1073741824.
bool GetFileSize(JSContext*, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    if (Core::Document* document = HostDocument(AccessorHost(args))) {
        const int64_t size = document->GetFile().GetFile().GetSize();
        // The low 32 bits read as a signed number.
        args.rval().setInt32(static_cast<int32_t>(static_cast<uint32_t>(size & 0xFFFFFFFF)));
    }
    return true;
}

bool GetNumPages(JSContext*, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    if (Core::Document* document = HostDocument(AccessorHost(args)))
        args.rval().setInt32(document->GetPageCount());
    return true;
}

// Scripts count pages from 0 and the view from 1, so the view's page 1 reads as 0. Needs a view,
// not just a document.
bool GetPageNum(JSContext*, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    DocumentHost* host = AccessorHost(args);
    if (host != nullptr && host->HasScriptView())
        args.rval().setInt32(host->GetViewPage() - 1);
    return true;
}

// The reverse of GetPageNum: a script's 4 goes to the view as page 5. The addition is done in 64
// bits, because adding 1 to the largest int32_t, 2147483647, would overflow.
bool SetPageNum(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    DocumentHost* host = AccessorHost(args);
    if (host == nullptr || !host->HasScriptView())
        return true;
    // The view ignores 0 (from -1) and numbers above the page count.
    const int64_t page = static_cast<int64_t>(ToInt32(cx, args.get(0))) + 1;
    // Checked before the cast: -5 becomes -4, which as an unsigned number would be the huge page
    // 4294967292.
    if (page > 0 && page <= UINT32_MAX)
        host->GoToViewPage(static_cast<uint32_t>(page));
    return true;
}

bool GetZoom(JSContext*, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    DocumentHost* host = AccessorHost(args);
    if (host != nullptr && host->HasScriptView())
        args.rval().setDouble(host->GetViewZoom());
    return true;
}

// The view takes a float, so the script's double is narrowed to the nearest one. Without a view
// the value is not even converted.
bool SetZoom(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    DocumentHost* host = AccessorHost(args);
    if (host != nullptr && host->HasScriptView())
        host->SetViewZoom(static_cast<float>(ToNumber(cx, args.get(0))));
    return true;
}

bool CloseDoc(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    DocumentHost* host = MethodHost(cx, args);
    args.rval().setUndefined();
    // The native returns to the running script after this request; the closing itself is the
    // host's affair.
    if (HostDocument(host) != nullptr)
        host->CloseAfterScript();
    return true;
}

// Walks the field tree for the full name and wraps the match in a script object. Each comparison
// rebuilds the name from the field up to its root, so the cost grows with both the number of
// fields and their depth.
bool GetField(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    DocumentHost* host = MethodHost(cx, args);
    args.rval().setUndefined();
    Core::Document* document = HostDocument(host);
    // The engine keeps an empty form for a document without one.
    const std::shared_ptr<Core::AcroForm> form =
        document != nullptr ? document->GetAcroForm() : nullptr;
    // A form without fields ends the call here, before the name is converted and before a field
    // object is asked for.
    if (form == nullptr || form->GetFieldCount() == 0)
        return true;
    // The name as the script gives it, compared with the full names as the form decodes them.
    const std::u16string name = ToText(cx, args.get(0));
    // Doubles as the stop signal: once it is set, the remaining calls of search return at once and
    // the loop over the roots ends.
    std::shared_ptr<Core::FormField> found;
    // A std::function, because the lambda has to call itself by name. It goes depth first and
    // tests a field before its kids, so a parent wins over a descendant and the first of two equal
    // kids wins over the second.
    const std::function<void(const std::shared_ptr<Core::FormField>&)> search =
        [&](const std::shared_ptr<Core::FormField>& field) {
            if (found != nullptr)
                return;
            if (FullFieldName(*field) == name) {
                found = field;
                return;
            }
            for (const std::shared_ptr<Core::FormField>& kid : field->GetKids())
                search(kid);
        };
    // Of two roots of one name the later, as the form's own lookup.
    for (auto root = form->GetFields().rbegin(); root != form->GetFields().rend() && !found; ++root)
        search(*root);
    // found is still null when no name matched, and NewFieldObject is called all the same. The
    // script gets undefined if no object comes back.
    JSObject* object = NewFieldObject(cx, found);
    if (object != nullptr)
        args.rval().setObject(*object);
    return true;
}

// Serves mailDoc and mailForm alike. The first argument is skipped, and the next five are handed
// to the host in their order.
bool Mail(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    DocumentHost* host = MethodHost(cx, args);
    args.rval().setUndefined();
    if (host == nullptr)
        return true;
    std::u16string texts[5];
    for (unsigned i = 0; i < 5; ++i) {
        // Texts start at the second argument: with (true, 'a', 'b') texts[0] is "a", texts[1] is
        // "b" and the rest stay empty. The length check is what keeps a missing argument from
        // becoming the text "undefined".
        if (i + 1 < args.length())
            texts[i] = ToText(cx, args[i + 1]);
    }
    // Starts after the arguments are converted, so only the host's work is exempt from the
    // watchdog and the conversion still counts as script time.
    ScriptWatchdog::PauseScope pause(GetWatchdog());
    host->MailDocument(texts[0], texts[1], texts[2], texts[3], texts[4]);
    return true;
}

// Inserts one page from the empty template after the page the script names, or at the end, and
// shows it. Needs both a document and a view; without a template path nothing happens.
bool NewPage(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    DocumentHost* host = MethodHost(cx, args);
    args.rval().setUndefined();
    Core::Document* document = HostDocument(host);
    if (document == nullptr || !host->HasScriptView())
        return true;
    const std::filesystem::path path = host->GetEmptyTemplatePath();
    if (path.empty())
        return true;
    // Counts pages from 1 and starts at the last page. Only a request from 1 to the page count
    // replaces it, so newPage(0), newPage(-3) or a number that is too high still appends.
    int32_t after = document->GetPageCount();
    if (args.length() > 0) {
        const int32_t asked = ToInt32(cx, args[0]);
        if (asked > 0 && asked <= after)
            after = asked;
    }
    try {
        // The blank page's document lives for this call only.
        EmptyTemplateDocument blank;
        // A template that loads without a page is treated like one that does not load: the
        // document is left alone.
        if (!blank.Load(path, Core::FileInfoDefaults{}) || blank.GetPageCount() < 1)
            return true;
        Core::InsertPageContext progress(-1);
        // InsertPages gets an index counted from 0, hence the minus 1. In a document of five pages
        // newPage(2) passes 1 and the new page becomes page 3; newPage() passes 4 and it becomes
        // page 6. The list {0} picks the template's first page.
        const bool inserted = document->InsertPages(blank, after - 1, {0}, progress);
        // Called whether or not the insertion succeeded, while blank still exists.
        blank.StopPageWorkers();
        // The view is moved only for a page that was really added; its number counts from 1 again.
        if (inserted)
            host->ShowInsertedPage(after + 1);
    } catch (const std::exception&) {
        // A template that does not load or insert leaves the document as it was.
    }
    return true;
}

bool Print(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    DocumentHost* host = MethodHost(cx, args);
    args.rval().setUndefined();
    if (host == nullptr)
        return true;
    // Covers the permission query as well as the printing, and ends when the function returns.
    ScriptWatchdog::PauseScope pause(GetWatchdog());
    if (host->IsPrintAllowed())
        host->PrintDocument();
    return true;
}

bool ResetForm(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    DocumentHost* host = MethodHost(cx, args);
    args.rval().setUndefined();
    Core::Document* document = HostDocument(host);
    if (document == nullptr)
        return true;
    // Every field, whatever list the script gives.
    if (const std::shared_ptr<Core::AcroForm> form = document->GetAcroForm())
        ResetAllFields(*form);
    // Runs even when the document has no form, so after resetForm earlier edits can no longer be
    // undone.
    document->GetUndoHistory().Clear();
    return true;
}

// Has no setter: an assignment is ignored in ordinary code and throws a TypeError in strict code.
#define VORLA_DOC_NOTHING(name) JS_PSG(name, Undefined, JSPROP_ENUMERATE)
// Accepts an assignment in strict code too, but keeps nothing of it.
#define VORLA_DOC_IGNORED(name) JS_PSGS(name, Undefined, Undefined, JSPROP_ENUMERATE)

// NewDocObject defines these on the global itself, so their names act as global variables in the
// document's scripts: a bare title reads the document's title, and delay = 5 calls the ignoring
// setter, after which delay still reads undefined. The order of the entries is the order in which
// scripts enumerate them.
const JSPropertySpec kDocProperties[] = {
    VORLA_DOC_NOTHING("alternatePresentations"),
    JS_PSGS("author", GetInfoText<&Core::FileInfo::GetAuthor>,
            SetInfoText<&Core::FileInfo::SetAuthor>, JSPROP_ENUMERATE),
    VORLA_DOC_IGNORED("baseURL"),
    VORLA_DOC_NOTHING("bookmarkRoot"),
    VORLA_DOC_IGNORED("calculate"),
    JS_PSG("creationDate", GetCreationDate, JSPROP_ENUMERATE),
    JS_PSG("creator", GetInfoText<&Core::FileInfo::GetCreator>, JSPROP_ENUMERATE),
    VORLA_DOC_NOTHING("dataObjects"),
    VORLA_DOC_IGNORED("delay"),
    VORLA_DOC_IGNORED("dirty"),
    VORLA_DOC_IGNORED("disclosed"),
    VORLA_DOC_NOTHING("docID"),
    JS_PSG("documentFileName", GetDocumentFileName, JSPROP_ENUMERATE),
    VORLA_DOC_NOTHING("dynamicXFAForm"),
    VORLA_DOC_NOTHING("external"),
    JS_PSG("filesize", GetFileSize, JSPROP_ENUMERATE),
    VORLA_DOC_NOTHING("hidden"),
    VORLA_DOC_IGNORED("hostContainer"),
    VORLA_DOC_NOTHING("icons"),
    VORLA_DOC_IGNORED("info"),
    VORLA_DOC_NOTHING("innerAppWindowRect"),
    VORLA_DOC_NOTHING("innerDocWindowRect"),
    VORLA_DOC_NOTHING("isModal"),
    VORLA_DOC_IGNORED("keywords"),
    VORLA_DOC_IGNORED("layout"),
    VORLA_DOC_IGNORED("media"),
    VORLA_DOC_IGNORED("metadata"),
    VORLA_DOC_NOTHING("modDate"),
    VORLA_DOC_NOTHING("mouseX"),
    VORLA_DOC_NOTHING("mouseY"),
    VORLA_DOC_IGNORED("noautocomplete"),
    VORLA_DOC_IGNORED("nocache"),
    VORLA_DOC_NOTHING("numFields"),
    JS_PSG("numPages", GetNumPages, JSPROP_ENUMERATE),
    VORLA_DOC_NOTHING("numTemplates"),
    VORLA_DOC_NOTHING("path"),
    VORLA_DOC_NOTHING("outerAppWindowRect"),
    VORLA_DOC_NOTHING("outerDocWindowRect"),
    JS_PSGS("pageNum", GetPageNum, SetPageNum, JSPROP_ENUMERATE),
    VORLA_DOC_NOTHING("pageWindowRect"),
    VORLA_DOC_NOTHING("permStatusReady"),
    VORLA_DOC_NOTHING("producer"),
    VORLA_DOC_NOTHING("requiresFullSave"),
    VORLA_DOC_NOTHING("securityHandler"),
    VORLA_DOC_NOTHING("selectedAnnots"),
    VORLA_DOC_NOTHING("sounds"),
    VORLA_DOC_IGNORED("spellDictionaryOrder"),
    VORLA_DOC_IGNORED("spellLanguageOrder"),
    JS_PSGS("subject", GetInfoText<&Core::FileInfo::GetSubject>,
            SetInfoText<&Core::FileInfo::SetSubject>, JSPROP_ENUMERATE),
    VORLA_DOC_NOTHING("templates"),
    JS_PSGS("title", GetInfoText<&Core::FileInfo::GetTitle>, SetInfoText<&Core::FileInfo::SetTitle>,
            JSPROP_ENUMERATE),
    VORLA_DOC_NOTHING("URL"),
    VORLA_DOC_IGNORED("viewState"),
    VORLA_DOC_NOTHING("xfa"),
    VORLA_DOC_NOTHING("XFAForeground"),
    JS_PSGS("zoom", GetZoom, SetZoom, JSPROP_ENUMERATE),
    VORLA_DOC_IGNORED("zoomType"),
    JS_PS_END,
};

// The 0 only sets the function's length; surplus arguments are accepted and ignored.
#define VORLA_DOC_METHOD(name) JS_FN(name, Undefined, 0, JSPROP_ENUMERATE)

// These go on the prototype that all documents share, so a method cannot tell its document from
// the realm it runs in and has to ask MethodHost. To give a placeholder a real body, replace its
// macro with a JS_FN entry. JS_FS_END has to stay last.
const JSFunctionSpec kDocMethods[] = {
    VORLA_DOC_METHOD("addAnnot"),
    VORLA_DOC_METHOD("addField"),
    VORLA_DOC_METHOD("addIcon"),
    VORLA_DOC_METHOD("addLink"),
    VORLA_DOC_METHOD("addRecipientListCryptFilter"),
    VORLA_DOC_METHOD("addRequirement"),
    VORLA_DOC_METHOD("addScript"),
    VORLA_DOC_METHOD("addThumbnails"),
    VORLA_DOC_METHOD("addWatermarkFromFile"),
    VORLA_DOC_METHOD("addWatermarkFromText"),
    VORLA_DOC_METHOD("addWeblinks"),
    VORLA_DOC_METHOD("bringToFront"),
    VORLA_DOC_METHOD("calculateNow"),
    JS_FN("closeDoc", CloseDoc, 0, JSPROP_ENUMERATE),
    VORLA_DOC_METHOD("colorConvertPage"),
    VORLA_DOC_METHOD("createTemplate"),
    VORLA_DOC_METHOD("deletePages"),
    VORLA_DOC_METHOD("deleteSound"),
    VORLA_DOC_METHOD("embedDocAsDataObject"),
    VORLA_DOC_METHOD("embedOutputIntent"),
    VORLA_DOC_METHOD("encryptForRecipients"),
    VORLA_DOC_METHOD("encryptUsingPolicy"),
    VORLA_DOC_METHOD("exportAsFDF"),
    VORLA_DOC_METHOD("exportAsFDFStr"),
    VORLA_DOC_METHOD("exportAsText"),
    VORLA_DOC_METHOD("exportAsXFDF"),
    VORLA_DOC_METHOD("exportAsXFDFStr"),
    VORLA_DOC_METHOD("exportDataObject"),
    VORLA_DOC_METHOD("exportXFAData"),
    VORLA_DOC_METHOD("extractPages"),
    VORLA_DOC_METHOD("flattenPages"),
    VORLA_DOC_METHOD("getAnnot"),
    VORLA_DOC_METHOD("getAnnot3D"),
    VORLA_DOC_METHOD("getAnnots"),
    VORLA_DOC_METHOD("getAnnots3D"),
    VORLA_DOC_METHOD("getColorConvertAction"),
    VORLA_DOC_METHOD("getDataObject"),
    VORLA_DOC_METHOD("getDataObjectContents"),
    JS_FN("getField", GetField, 1, JSPROP_ENUMERATE),
    VORLA_DOC_METHOD("getIcon"),
    VORLA_DOC_METHOD("getLegalWarnings"),
    VORLA_DOC_METHOD("getLinks"),
    VORLA_DOC_METHOD("getNthFieldName"),
    VORLA_DOC_METHOD("getNthTemplate"),
    VORLA_DOC_METHOD("getOCGs"),
    VORLA_DOC_METHOD("getOCGOrder"),
    VORLA_DOC_METHOD("getPageBox"),
    VORLA_DOC_METHOD("getPageLabel"),
    VORLA_DOC_METHOD("getPageNthWord"),
    VORLA_DOC_METHOD("getPageNthWordQuads"),
    VORLA_DOC_METHOD("getPageNumWords"),
    VORLA_DOC_METHOD("getPageRotation"),
    VORLA_DOC_METHOD("getPageTransition"),
    VORLA_DOC_METHOD("getPrintParams"),
    VORLA_DOC_METHOD("getSound"),
    VORLA_DOC_METHOD("getTemplate"),
    VORLA_DOC_METHOD("getURL"),
    VORLA_DOC_METHOD("gotoNameDest"),
    VORLA_DOC_METHOD("importAnFDF"),
    VORLA_DOC_METHOD("importAnXFDF"),
    VORLA_DOC_METHOD("importDataObject"),
    VORLA_DOC_METHOD("importIcon"),
    VORLA_DOC_METHOD("importSound"),
    VORLA_DOC_METHOD("importTextData"),
    VORLA_DOC_METHOD("importXFAData"),
    VORLA_DOC_METHOD("insertPages"),
    JS_FN("mailDoc", Mail, 6, JSPROP_ENUMERATE),
    JS_FN("mailForm", Mail, 6, JSPROP_ENUMERATE),
    VORLA_DOC_METHOD("movePage"),
    JS_FN("newPage", NewPage, 1, JSPROP_ENUMERATE),
    VORLA_DOC_METHOD("openDataObject"),
    JS_FN("print", Print, 0, JSPROP_ENUMERATE),
    VORLA_DOC_METHOD("removeDataObject"),
    VORLA_DOC_METHOD("removeField"),
    VORLA_DOC_METHOD("removeIcon"),
    VORLA_DOC_METHOD("removeLinks"),
    VORLA_DOC_METHOD("removeRequirements"),
    VORLA_DOC_METHOD("removeScript"),
    VORLA_DOC_METHOD("removeTemplate"),
    VORLA_DOC_METHOD("removeThumbnails"),
    VORLA_DOC_METHOD("removeWeblinks"),
    VORLA_DOC_METHOD("replacePages"),
    JS_FN("resetForm", ResetForm, 1, JSPROP_ENUMERATE),
    VORLA_DOC_METHOD("saveAs"),
    VORLA_DOC_METHOD("scroll"),
    VORLA_DOC_METHOD("selectPageNthWord"),
    VORLA_DOC_METHOD("setAction"),
    VORLA_DOC_METHOD("setDataObjectContents"),
    VORLA_DOC_METHOD("setOCGOrder"),
    VORLA_DOC_METHOD("setPageAction"),
    VORLA_DOC_METHOD("setPageBoxes"),
    VORLA_DOC_METHOD("setPageLabels"),
    VORLA_DOC_METHOD("setPageRotations"),
    VORLA_DOC_METHOD("setPageTabOrder"),
    VORLA_DOC_METHOD("setPageTransitions"),
    VORLA_DOC_METHOD("spawnPageFromTemplate"),
    VORLA_DOC_METHOD("submitForm"),
    VORLA_DOC_METHOD("syncAnnotScan"),
    JS_FS_END,
};

}  // namespace

// Goes from the field up to its root and puts each parent's name in front: "city" below "address"
// below "form" becomes "city", then "address.city", then "form.address.city". GetField compares
// this result exactly, upper and lower case included.
std::u16string FullFieldName(const Core::FormField& field) {
    std::u16string name = ScriptText(field.GetPartialName());
    for (const Core::FormField* parent = field.GetParent(); parent != nullptr;
         parent = parent->GetParent())
        name = ScriptText(parent->GetPartialName()) + u"." + name;
    return name;
}

// The empty list together with false asks the form for all its fields, which is what ResetForm
// relies on.
void ResetAllFields(Core::AcroForm& form) {
    form.ResetFields({}, false);
}

// Answers without asking the user: true for a file without a crypt system, otherwise the result of
// a single password check.
bool EmptyTemplateDocument::RequestPassword() {
    const std::shared_ptr<Core::CryptSystem> crypt = GetFile().GetCryptSystem();
    return crypt == nullptr || crypt->CheckUserPassword(u"");
}

// globalTemplate becomes the parent of the method prototype, so a name that a document's global
// lacks is looked up among the methods first and then there. It has to be called before the first
// NewDocObject.
bool BuildDocTemplate(JSContext* cx, JS::HandleObject globalTemplate) {
    return DocTemplate().Build(cx, &kDocClass, globalTemplate, kDocMethods);
}

const JSClass* GetDocInstanceTemplate() {
    return &kDocClass;
}

// Returns the finished global or null, never one that is half set up. No host is attached yet, so
// its members answer undefined until SetDocHost is called. The pointer is not rooted once this
// function returns, so the caller has to root it.
JSObject* NewDocObject(JSContext* cx) {
    ClassTemplate& docTemplate = DocTemplate();
    JSObject* shared = GetGlobalContext();
    if (!docTemplate.IsBuilt() || shared == nullptr)
        return nullptr;
    JS::RealmOptions options;
    // The new realm joins the compartment of the shared global. This lets the document's global
    // have the shared prototype directly behind it, with no cross-compartment wrapper between
    // them.
    options.creationOptions().setExistingCompartment(shared);
    // The hook is held back here and fired at the end, so that an observer of new globals sees
    // this one only with its classes, prototype and properties in place.
    JS::RootedObject global(
        cx, JS_NewGlobalObject(cx, &kDocClass, nullptr, JS::DontFireOnNewGlobalHook, options));
    if (global == nullptr) {
        JS_ClearPendingException(cx);
        return nullptr;
    }
    // The calls below act on the current realm, so the new global has to be entered first.
    ContextScope enter(global);
    JS::RootedObject prototype(cx, docTemplate.GetPrototype());
    // The order matters: setting up the standard classes gives the global the realm's
    // Object.prototype, and the shared prototype then takes that place. The other way round, the
    // methods could be lost.
    if (!JS::InitRealmStandardClasses(cx) || !JS_SetPrototype(cx, global, prototype) ||
        !JS_DefineProperties(cx, global, kDocProperties)) {
        JS_ClearPendingException(cx);
        return nullptr;
    }
    JS_FireOnNewGlobalObject(cx, global);
    return global;
}

// Documents created earlier keep the prototype and their methods, but NewDocObject returns null
// until the template is built again.
void ReleaseDocTemplate() {
    DocTemplate().Release();
}

// Stores the pointer without owning the host. Passing null detaches it, which has to happen before
// the host is destroyed if scripts can still reach the global; their calls then answer undefined.
// An object of another class is left untouched.
void SetDocHost(JSObject* global, DocumentHost* host) {
    if (global != nullptr && JS::GetClass(global) == &kDocClass)
        JS::SetReservedSlot(global, kHostSlot, JS::PrivateValue(host));
}

DocumentHost* GetDocHost(JSObject* object) {
    // The class is checked before the slot is read, because slot 0 of another class holds
    // something else or does not exist.
    if (object == nullptr || JS::GetClass(object) != &kDocClass)
        return nullptr;
    const JS::Value slot = JS::GetReservedSlot(object, kHostSlot);
    // A slot that was never set is undefined and holds no pointer to unpack. After SetDocHost with
    // null it does hold one, and the result is null as well, so callers see no difference.
    return slot.isUndefined() ? nullptr : static_cast<DocumentHost*>(slot.toPrivate());
}

}  // namespace JSApi
