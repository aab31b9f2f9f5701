#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/page/content/content_stream_recognizer_state.h"
#include "engine/page/content/content_stream_tokens.h"
#include "engine/page/content/content_token_set.h"

namespace Core {

class ContentStreamAdaptor;
class ContentStreamTokenStream;
class PDFObject;
class PDFObjectString;

// Recognises the operations of a content stream, each an operator with its operands in front,
// and calls one adaptor operation for each. An operation is taken only when all operands in
// front of its operator fit one of the operator's forms, with exact counts; numbers and names
// go to the adaptor as values, strings, arrays and dictionaries as objects made for the call.
//
// Syntax errors are reported to the state and never thrown: an operation whose operands fit
// no form calls nothing and the parser resynchronises token by token, so the next good
// operation (including one that uses only the last of the bad operands) is parsed; a token that
// can begin no operation is passed over and the content read on, at the top level as inside
// marked content. Errors that lose an operation are also counted as losses in the state. A
// stray EMC at the top level is ignored. At the end of the input every open marked-content
// sequence is closed. Exceptions of the adaptor pass through.
class ContentStreamParser {
public:
    // The token stream must outlive the parser; with a null state the parser makes its own.
    ContentStreamParser(ContentStreamTokenStream& tokens, ContentStreamRecognizerState* state);
    ContentStreamParser(const ContentStreamParser&) = delete;
    ContentStreamParser& operator=(const ContentStreamParser&) = delete;
    ~ContentStreamParser();

    // Parses the whole stream (the rule `content`).
    void Content(ContentStreamAdaptor& adaptor);

    ContentStreamTokenStream& GetTokenStream() noexcept { return tokens_; }
    ContentStreamRecognizerState& GetState() noexcept { return *state_; }
    const char* GetGrammarFileName() const noexcept;

private:
    enum ItemKind : uint8_t { kNumber, kName, kString, kArray, kDictionary };
    // One operand in front of an operator: a single token, or an array or dictionary from its
    // opening to its closing token. A malformed compound ends its run; `last` is then the
    // token at which it failed.
    struct Item {
        ItemKind kind;
        bool valid;
        size_t first;
        size_t last;
    };

    void Operation(ContentStreamAdaptor& adaptor, int32_t type);
    void OperandOperation(ContentStreamAdaptor& adaptor);
    void InlineImage(ContentStreamAdaptor& adaptor);
    bool DroppedOperator(size_t from) const;

    // Operand runs.
    void ScanRun(size_t start);
    bool ScanCompound(size_t start, size_t& last);
    bool Matches(int32_t op, size_t first) const;
    void Execute(int32_t op, size_t first, ContentStreamAdaptor& adaptor);

    // Values of operands.
    double Real(size_t item);
    int32_t Integer(size_t item);
    std::string_view NameText(const ContentToken& token, int slot);
    std::string_view ItemName(size_t item, int slot);
    std::unique_ptr<PDFObjectString> MakeString(const ContentToken& token);
    // The bytes of a string token, in the reused operand object of its kind.
    PDFObjectString& OperandString(const ContentToken& token);
    void DecodeString(const ContentToken& token, std::string& bytes);
    template <class T>
    std::unique_ptr<T> BuildCompound(size_t item);
    const std::vector<float>& Components(size_t first, size_t end);

    // Objects, with resynchronisation inside inline-image dictionaries.
    std::unique_ptr<PDFObject> ObjectRule(int32_t nesting);
    std::unique_ptr<PDFObject> ArrayRule(int32_t nesting);
    std::unique_ptr<PDFObject> DictionaryRule(int32_t nesting);

    // Error reporting and recovery.
    static constexpr int64_t kMatchFailed = -1;
    static constexpr int64_t kMatchConjured = -2;
    int64_t MatchToken(int32_t type, const ContentTokenSet& follow);
    bool MissingTokenFits(const ContentTokenSet& follow);
    ContentTokenSet RecoverySet() const;
    ContentTokenSet ContextFollow() const;
    void Recover(const ContentTokenSet& set);
    void ConsumeUntil(const ContentTokenSet& set);
    void ReportError(std::string_view message);
    void Matched() noexcept { state_->errorRecovery = false; }

    ContentStreamTokenStream& tokens_;
    std::unique_ptr<ContentStreamRecognizerState> ownState_;
    ContentStreamRecognizerState* state_;
    const uint8_t* data_;

    int32_t depth_ = 0;  // open marked-content sequences
    std::vector<ContentTokenSet> follow_;

    // The last operand run scanned, kept while the parser resynchronises inside it.
    void PushItem(const Item& item) {
        if (itemCount_ == items_.size()) {
            items_.resize(items_.size() * 2 + 16);
        }
        items_[itemCount_++] = item;
    }
    std::vector<Item> items_;  // the first itemCount_ are in use
    size_t itemCount_ = 0;
    bool runValid_ = false;
    bool runEndsBad_ = false;
    size_t terminator_ = 0;  // index of the token after the run
    int32_t terminatorType_ = CT_EOF;
    size_t numericTail_ = 0;            // items from here to the end are all numbers
    size_t numericTailBeforeLast_ = 0;  // the same for all items but the last
    size_t cursor_ = 0;                 // item at which the last resynchronisation stood

    std::vector<float> components_;
    std::string names_[2];
    std::string bytes_;
    // String operands of Tj, ' and " need no object of their own for each call.
    std::unique_ptr<PDFObjectString> literal_;
    std::unique_ptr<PDFObjectString> hexString_;
};

// The parser over a token stream with a state of its own; null when the stream is null or
// memory runs out.
std::unique_ptr<ContentStreamParser> ContentStreamParserNew(ContentStreamTokenStream* tokens);
// The same with a caller's state (null: a new one is made). The token-name table is installed
// in the state.
std::unique_ptr<ContentStreamParser> ContentStreamParserNewSSD(ContentStreamTokenStream* tokens,
                                                               ContentStreamRecognizerState* state);

}  // namespace Core
