#include "engine/page/content/content_stream_parser.h"

#include <new>

#include "engine/page/content/content_stream_adaptor.h"
#include "engine/page/content/content_stream_input.h"
#include "engine/page/content/content_stream_lexer.h"
#include "engine/page/content/content_stream_syntax.h"
#include "engine/page/content/content_stream_token_stream.h"
#include "engine/page/content/content_token_set.h"
#include "engine/syntax/objects/pdf_object_array.h"
#include "engine/syntax/objects/pdf_object_bool.h"
#include "engine/syntax/objects/pdf_object_dictionary.h"
#include "engine/syntax/objects/pdf_object_name.h"
#include "engine/syntax/objects/pdf_object_null.h"
#include "engine/syntax/objects/pdf_object_number.h"
#include "engine/syntax/objects/pdf_object_string.h"

namespace Core {

namespace {

using TokenSet = ContentTokenSet;

// Arrays and dictionaries nested deeper than this are syntax errors.
constexpr int32_t kMaxNesting = 64;

// Tokens that can begin an operation.
constexpr TokenSet kOperationStart = {
    CT_INTEGER, CT_REAL,  CT_NAME,  CT_LITERAL, CT_HEXSTRING, CT_ArrayBegin, CT_q,
    CT_Q,       CT_h,     CT_S,     CT_s,       CT_f,         CT_F,          CT_fStar,
    CT_B,       CT_BStar, CT_b,     CT_bStar,   CT_n,         CT_W,          CT_WStar,
    CT_BT,      CT_ET,    CT_TStar, CT_BI,      CT_BX,        CT_EX};
// Where the parser resynchronises inside a marked-content body.
constexpr TokenSet kBodyResync = kOperationStart | TokenSet{CT_EMC};
// Tokens that can begin an object.
constexpr TokenSet kObjectStart = {CT_INTEGER,    CT_REAL,           CT_NAME,  CT_LITERAL,
                                   CT_HEXSTRING,  CT_true,           CT_false, CT_null,
                                   CT_ArrayBegin, CT_DictionaryBegin};
// What may follow an object in each place one stands, and a token at a rule's end.
constexpr TokenSet kAfterInlineValue = {CT_NAME, CT_INLINEDATA};
constexpr TokenSet kAfterArrayElement = kObjectStart | TokenSet{CT_ArrayEnd};
constexpr TokenSet kAfterDictionaryValue = {CT_NAME, CT_DictionaryEnd};
constexpr TokenSet kAfterInlineData = {CT_EI};
constexpr TokenSet kRuleEnd = {CT_EOR};

int32_t SaturateToInt32(int64_t value) noexcept {
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

}  // namespace

ContentStreamParser::ContentStreamParser(ContentStreamTokenStream& tokens,
                                         ContentStreamRecognizerState* state)
    : tokens_(tokens),
      ownState_(state == nullptr ? std::make_unique<ContentStreamRecognizerState>() : nullptr),
      state_(state == nullptr ? ownState_.get() : state),
      data_(tokens.GetTokenSource().GetInput().Data()) {
    state_->tokenNames = ContentStreamTokenNames;
}

ContentStreamParser::~ContentStreamParser() = default;

const char* ContentStreamParser::GetGrammarFileName() const noexcept {
    return "engine/page/content/content_stream_parser.cpp";
}

void ContentStreamParser::Content(ContentStreamAdaptor& adaptor) {
    depth_ = 0;
    follow_.clear();
    runValid_ = false;
    for (;;) {
        tokens_.Release(tokens_.Index());
        const int32_t type = tokens_.LA(1);
        if (kOperationStart.Has(type)) {
            Operation(adaptor, type);
            continue;
        }
        if (type == CT_EMC) {
            // Outside marked content an EMC closes nothing and is passed over.
            tokens_.Consume();
            if (depth_ > 0) {
                Matched();
                --depth_;
                adaptor.EndMarkedContent();
            }
            continue;
        }
        if (type == CT_EOF) {
            if (depth_ == 0) {
                return;
            }
            // Every body still open ends with the input.
            ReportError("missing 'EMC'");
            --depth_;
            adaptor.EndMarkedContent();
            continue;
        }
        // A token that begins no operation: a word that is no operator, an operator whose
        // operands did not fit, a stray "]" or ">>". It is passed over and the content read on
        // from the next token that can begin an operation, as other readers do; marked content
        // stays open until its EMC.
        ReportError("no viable alternative");
        Recover(depth_ > 0 ? kBodyResync : kOperationStart);
    }
}

// Whether the resynchronisation that went from token `from` to the current one passed over the
// operator of the operand run scanned last: an operator that takes operands, none of whose
// forms they fit. What it was to do is lost.
bool ContentStreamParser::DroppedOperator(size_t from) const {
    const bool takesOperands = terminatorType_ >= CT_w && terminatorType_ <= CT_EX &&
                               terminatorType_ != CT_EI && !kOperationStart.Has(terminatorType_);
    return runValid_ && !runEndsBad_ && takesOperands && terminator_ >= from &&
           terminator_ < tokens_.Index();
}

void ContentStreamParser::Operation(ContentStreamAdaptor& adaptor, int32_t type) {
    // Operators without operands: one alternative each.
    const auto simple = [this, &adaptor](void (ContentStreamAdaptor::*call)()) {
        tokens_.Consume();
        Matched();
        (adaptor.*call)();
    };
    switch (type) {
        case CT_q:
            return simple(&ContentStreamAdaptor::SaveGraphicsState);
        case CT_Q:
            return simple(&ContentStreamAdaptor::RestoreGraphicsState);
        case CT_h:
            return simple(&ContentStreamAdaptor::ClosePath);
        case CT_S:
            return simple(&ContentStreamAdaptor::Stroke);
        case CT_s:
            return simple(&ContentStreamAdaptor::CloseStroke);
        case CT_f:
        case CT_F:
            return simple(&ContentStreamAdaptor::Fill);
        case CT_fStar:
            return simple(&ContentStreamAdaptor::EvenOddFill);
        case CT_B:
            return simple(&ContentStreamAdaptor::FillStroke);
        case CT_BStar:
            return simple(&ContentStreamAdaptor::EvenOddFillStroke);
        case CT_b:
            return simple(&ContentStreamAdaptor::CloseFillStroke);
        case CT_bStar:
            return simple(&ContentStreamAdaptor::CloseEvenOddFillStroke);
        case CT_n:
            return simple(&ContentStreamAdaptor::EndPath);
        case CT_W:
            return simple(&ContentStreamAdaptor::Clip);
        case CT_WStar:
            return simple(&ContentStreamAdaptor::EvenOddClip);
        case CT_BT:
            return simple(&ContentStreamAdaptor::BeginText);
        case CT_ET:
            return simple(&ContentStreamAdaptor::EndText);
        case CT_TStar:
            return simple(&ContentStreamAdaptor::NextLine);
        case CT_BX:
            return simple(&ContentStreamAdaptor::BeginCompatibility);
        case CT_EX:
            return simple(&ContentStreamAdaptor::EndCompatibility);
        case CT_BI:
            return InlineImage(adaptor);
        default:
            return OperandOperation(adaptor);
    }
}

// An operation that begins with an operand. Its operands are scanned up to the first token
// that is no operand; the operation is taken when they fit a form of that operator. When they
// do not, the parser drops the first token and tries again from the next one that can begin
// an operation, which is how a run of bad operands is consumed one token at a time. The scan
// is kept meanwhile: a retry that starts at a later operand of the same run reuses it, and one
// that starts inside a well-formed array or dictionary of it cannot succeed (the tokens in
// there are all objects, and their runs end at a token that is no operator).
void ContentStreamParser::OperandOperation(ContentStreamAdaptor& adaptor) {
    const size_t start = tokens_.Index();
    size_t first = 0;
    bool scanned = false;
    if (runValid_ && itemCount_ > 0 && start >= items_[0].first &&
        start <= items_[itemCount_ - 1].last) {
        while (items_[cursor_].last < start) {
            ++cursor_;
        }
        const Item& item = items_[cursor_];
        if (item.first == start) {
            first = cursor_;
            scanned = true;
        } else if (item.valid) {
            tokens_.Seek(item.last + 1);
            state_->lastErrorIndex = static_cast<int64_t>(item.last + 1);
            ConsumeUntil(RecoverySet());
            if (DroppedOperator(item.last + 1)) {
                state_->NoteLoss();
            }
            return;
        }
    }
    if (!scanned) {
        ScanRun(start);
        first = 0;
    }
    if (!runEndsBad_ && Matches(terminatorType_, first)) {
        runValid_ = false;
        Execute(terminatorType_, first, adaptor);
        return;
    }
    ReportError("no viable alternative");
    // The same start fails again on the retry, so the retry's recovery, which drops the token,
    // is taken at once.
    tokens_.Seek(start + 1);
    state_->lastErrorIndex = static_cast<int64_t>(start + 1);
    ConsumeUntil(RecoverySet());
    if (DroppedOperator(start + 1)) {
        state_->NoteLoss();
    }
}

void ContentStreamParser::ScanRun(size_t start) {
    itemCount_ = 0;
    cursor_ = 0;
    runValid_ = true;
    runEndsBad_ = false;
    size_t i = start;
    for (;;) {
        const int32_t type = tokens_.Get(i).type;
        ItemKind kind;
        switch (type) {
            case CT_INTEGER:
            case CT_REAL:
                kind = kNumber;
                break;
            case CT_NAME:
                kind = kName;
                break;
            case CT_LITERAL:
            case CT_HEXSTRING:
                kind = kString;
                break;
            case CT_ArrayBegin:
            case CT_DictionaryBegin: {
                size_t last = 0;
                const bool valid = ScanCompound(i, last);
                PushItem({type == CT_ArrayBegin ? kArray : kDictionary, valid, i, last});
                if (!valid) {
                    runEndsBad_ = true;
                    terminator_ = last;
                    terminatorType_ = CT_Invalid;
                    return;
                }
                i = last + 1;
                continue;
            }
            default:
                terminator_ = i;
                terminatorType_ = type;
                numericTail_ = itemCount_;
                while (numericTail_ > 0 && items_[numericTail_ - 1].kind == kNumber) {
                    --numericTail_;
                }
                numericTailBeforeLast_ = itemCount_ == 0 ? 0 : itemCount_ - 1;
                while (numericTailBeforeLast_ > 0 &&
                       items_[numericTailBeforeLast_ - 1].kind == kNumber) {
                    --numericTailBeforeLast_;
                }
                return;
        }
        PushItem({kind, true, i, i});
        ++i;
    }
}

// Checks an array or dictionary the way its rule would read it, building nothing. `last` is
// its closing token, or the token at which it fails.
bool ContentStreamParser::ScanCompound(size_t start, size_t& last) {
    // One entry per open compound: array, or dictionary waiting for a key or for a value.
    enum Frame : uint8_t { kInArray, kDictionaryKey, kDictionaryValue };
    Frame frames[kMaxNesting];
    int32_t depth = 0;
    size_t i = start;
    frames[depth++] = tokens_.Get(i).type == CT_ArrayBegin ? kInArray : kDictionaryKey;
    ++i;
    while (depth > 0) {
        const int32_t type = tokens_.Get(i).type;
        Frame& frame = frames[depth - 1];
        if (frame == kDictionaryKey) {
            if (type == CT_NAME) {
                frame = kDictionaryValue;
            } else if (type == CT_DictionaryEnd) {
                --depth;
            } else {
                last = i;
                return false;
            }
            ++i;
            continue;
        }
        if (frame == kInArray && type == CT_ArrayEnd) {
            --depth;
            ++i;
            continue;
        }
        if (!kObjectStart.Has(type)) {
            last = i;
            return false;
        }
        if (frame == kDictionaryValue) {
            frame = kDictionaryKey;
        }
        if (type == CT_ArrayBegin || type == CT_DictionaryBegin) {
            if (depth >= kMaxNesting) {
                last = i;
                return false;
            }
            frames[depth++] = type == CT_ArrayBegin ? kInArray : kDictionaryKey;
        }
        ++i;
    }
    last = i - 1;
    return true;
}

// Whether items [first, end) and the operator make one of the operator's forms.
bool ContentStreamParser::Matches(int32_t op, size_t first) const {
    const size_t count = itemCount_ - first;
    const auto numbers = [&](size_t arity) { return count == arity && first >= numericTail_; };
    const auto kinds = [&](std::initializer_list<ItemKind> pattern) {
        if (count != pattern.size()) {
            return false;
        }
        size_t i = first;
        for (ItemKind kind : pattern) {
            if (items_[i++].kind != kind) {
                return false;
            }
        }
        return true;
    };
    const auto numbersThenName = [&] {
        return count >= 1 && items_[itemCount_ - 1].kind == kName &&
               first >= numericTailBeforeLast_;
    };
    switch (op) {
        case CT_w:
        case CT_J:
        case CT_j:
        case CT_M:
        case CT_i:
        case CT_Tc:
        case CT_Tw:
        case CT_Tz:
        case CT_TL:
        case CT_Tr:
        case CT_Ts:
        case CT_G:
        case CT_g:
            return numbers(1);
        case CT_m:
        case CT_l:
        case CT_Td:
        case CT_TD:
        case CT_d0:
            return numbers(2);
        case CT_RG:
        case CT_rg:
            return numbers(3);
        case CT_c:
        case CT_cm:
        case CT_Tm:
        case CT_d1:
            return numbers(6);
        case CT_v:
        case CT_y:
        case CT_re:
        case CT_K:
        case CT_k:
            return numbers(4);
        case CT_SC:
        case CT_sc:
            return count >= 1 && first >= numericTail_;
        case CT_SCN:
        case CT_scn:
            return (count >= 1 && first >= numericTail_) || numbersThenName();
        case CT_DoubleQuote:
            return kinds({kNumber, kNumber, kString});
        case CT_d:
            return kinds({kArray, kNumber});
        case CT_TJ:
            return kinds({kArray});
        case CT_ri:
        case CT_gs:
        case CT_CS:
        case CT_cs:
        case CT_sh:
        case CT_Do:
        case CT_MP:
        case CT_BMC:
            return kinds({kName});
        case CT_Tf:
            return kinds({kName, kNumber});
        case CT_DP:
        case CT_BDC:
            return kinds({kName, kDictionary}) || kinds({kName, kName});
        case CT_Tj:
        case CT_Quote:
            return kinds({kString});
        default:
            return false;
    }
}

double ContentStreamParser::Real(size_t item) {
    return tokens_.Get(items_[item].first).real;
}

int32_t ContentStreamParser::Integer(size_t item) {
    return SaturateToInt32(tokens_.Get(items_[item].first).integer);
}

std::string_view ContentStreamParser::NameText(const ContentToken& token, int slot) {
    const std::string_view text(reinterpret_cast<const char*>(data_) + token.start, token.length);
    if ((token.flags & ContentToken::kHasEscapes) == 0) {
        return text;
    }
    std::string& decoded = names_[slot];
    decoded.clear();
    ContentSyntax::DecodeName(text, decoded);
    return decoded;
}

std::string_view ContentStreamParser::ItemName(size_t item, int slot) {
    return NameText(tokens_.Get(items_[item].first), slot);
}

void ContentStreamParser::DecodeString(const ContentToken& token, std::string& bytes) {
    const std::string_view text(reinterpret_cast<const char*>(data_) + token.start, token.length);
    if (token.type == CT_HEXSTRING) {
        ContentSyntax::DecodeHexString(text, bytes);
    } else if ((token.flags & ContentToken::kHasEscapes) == 0) {
        bytes.append(text.substr(1, text.size() - 2));
    } else {
        ContentSyntax::DecodeLiteral(text, bytes);
    }
}

std::unique_ptr<PDFObjectString> ContentStreamParser::MakeString(const ContentToken& token) {
    std::string bytes;
    DecodeString(token, bytes);
    if (token.type == CT_HEXSTRING) {
        return std::make_unique<PDFObjectHexString>(std::move(bytes));
    }
    return std::make_unique<PDFObjectLiteral>(std::move(bytes));
}

PDFObjectString& ContentStreamParser::OperandString(const ContentToken& token) {
    std::unique_ptr<PDFObjectString>& reused = token.type == CT_HEXSTRING ? hexString_ : literal_;
    if (reused == nullptr) {
        reused = MakeString(token);
        return *reused;
    }
    bytes_.clear();
    DecodeString(token, bytes_);
    reused->SetValue(bytes_.data(), bytes_.size());
    return *reused;
}

template <class T>
std::unique_ptr<T> ContentStreamParser::BuildCompound(size_t item) {
    tokens_.Seek(items_[item].first);
    std::unique_ptr<PDFObject> object = ObjectRule(0);
    if (object == nullptr || !T::ClassOf(*object)) {
        return nullptr;  // not reached: the scan has checked the compound
    }
    return std::unique_ptr<T>(static_cast<T*>(object.release()));
}

const std::vector<float>& ContentStreamParser::Components(size_t first, size_t end) {
    components_.clear();
    for (size_t i = first; i < end; ++i) {
        components_.push_back(Real(i));
    }
    return components_;
}

void ContentStreamParser::Execute(int32_t op, size_t first, ContentStreamAdaptor& adaptor) {
    const size_t k = first;
    const size_t end = itemCount_;
    const auto f = [this, k](size_t i) { return Real(k + i); };
    // Compounds are built by reading them again; afterwards the stream goes on after the
    // operator.
    const size_t next = terminator_ + 1;
    Matched();
    switch (op) {
        case CT_w:
            tokens_.Seek(next);
            return adaptor.SetLineWidth(f(0));
        case CT_J:
            tokens_.Seek(next);
            return adaptor.SetLineCap(Integer(k));
        case CT_j:
            tokens_.Seek(next);
            return adaptor.SetLineJoin(Integer(k));
        case CT_M:
            tokens_.Seek(next);
            return adaptor.SetMiterLimit(f(0));
        case CT_i:
            tokens_.Seek(next);
            return adaptor.SetFlatness(f(0));
        case CT_Tc:
            tokens_.Seek(next);
            return adaptor.SetCharSpacing(f(0));
        case CT_Tw:
            tokens_.Seek(next);
            return adaptor.SetWordSpacing(f(0));
        case CT_Tz:
            tokens_.Seek(next);
            return adaptor.SetHorizontalScaling(f(0));
        case CT_TL:
            tokens_.Seek(next);
            return adaptor.SetTextLeading(f(0));
        case CT_Tr:
            tokens_.Seek(next);
            return adaptor.SetTextRenderMode(Integer(k));
        case CT_Ts:
            tokens_.Seek(next);
            return adaptor.SetTextRise(f(0));
        case CT_G:
            tokens_.Seek(next);
            return adaptor.SetStrokeGray(f(0));
        case CT_g:
            tokens_.Seek(next);
            return adaptor.SetFillGray(f(0));
        case CT_m:
            tokens_.Seek(next);
            return adaptor.MoveTo(f(0), f(1));
        case CT_l:
            tokens_.Seek(next);
            return adaptor.LineTo(f(0), f(1));
        case CT_Td:
            tokens_.Seek(next);
            return adaptor.MoveText(f(0), f(1));
        case CT_TD:
            tokens_.Seek(next);
            return adaptor.MoveTextSetLeading(f(0), f(1));
        case CT_d0:
            tokens_.Seek(next);
            return adaptor.SetCharWidth(f(0), f(1));
        case CT_RG:
            tokens_.Seek(next);
            return adaptor.SetStrokeRgb(f(0), f(1), f(2));
        case CT_rg:
            tokens_.Seek(next);
            return adaptor.SetFillRgb(f(0), f(1), f(2));
        case CT_v:
            tokens_.Seek(next);
            return adaptor.CurveToV(f(0), f(1), f(2), f(3));
        case CT_y:
            tokens_.Seek(next);
            return adaptor.CurveToY(f(0), f(1), f(2), f(3));
        case CT_re:
            tokens_.Seek(next);
            return adaptor.Rectangle(f(0), f(1), f(2), f(3));
        case CT_K:
            tokens_.Seek(next);
            return adaptor.SetStrokeCmyk(f(0), f(1), f(2), f(3));
        case CT_k:
            tokens_.Seek(next);
            return adaptor.SetFillCmyk(f(0), f(1), f(2), f(3));
        case CT_c:
            tokens_.Seek(next);
            return adaptor.CurveTo(f(0), f(1), f(2), f(3), f(4), f(5));
        case CT_cm:
            tokens_.Seek(next);
            return adaptor.ConcatMatrix(f(0), f(1), f(2), f(3), f(4), f(5));
        case CT_Tm:
            tokens_.Seek(next);
            return adaptor.SetTextMatrix(f(0), f(1), f(2), f(3), f(4), f(5));
        case CT_d1:
            tokens_.Seek(next);
            return adaptor.SetCacheDevice(f(0), f(1), f(2), f(3), f(4), f(5));
        case CT_SC:
            tokens_.Seek(next);
            return adaptor.SetStrokeColor(Components(k, end));
        case CT_sc:
            tokens_.Seek(next);
            return adaptor.SetFillColor(Components(k, end));
        case CT_SCN:
        case CT_scn: {
            tokens_.Seek(next);
            const bool stroke = op == CT_SCN;
            if (items_[end - 1].kind == kName) {
                const std::vector<float>& components = Components(k, end - 1);
                const std::string_view name = ItemName(end - 1, 0);
                return stroke ? adaptor.SetStrokeColorPattern(components, name)
                              : adaptor.SetFillColorPattern(components, name);
            }
            const std::vector<float>& components = Components(k, end);
            return stroke ? adaptor.SetStrokeColorN(components) : adaptor.SetFillColorN(components);
        }
        case CT_ri:
            tokens_.Seek(next);
            return adaptor.SetRenderingIntent(ItemName(k, 0));
        case CT_gs:
            tokens_.Seek(next);
            return adaptor.SetGraphicsState(ItemName(k, 0));
        case CT_CS:
            tokens_.Seek(next);
            return adaptor.SetStrokeColorSpace(ItemName(k, 0));
        case CT_cs:
            tokens_.Seek(next);
            return adaptor.SetFillColorSpace(ItemName(k, 0));
        case CT_sh:
            tokens_.Seek(next);
            return adaptor.PaintShading(ItemName(k, 0));
        case CT_Do:
            tokens_.Seek(next);
            return adaptor.DrawXObject(ItemName(k, 0));
        case CT_MP:
            tokens_.Seek(next);
            return adaptor.MarkPoint(ItemName(k, 0));
        case CT_Tf:
            tokens_.Seek(next);
            return adaptor.SetFont(ItemName(k, 0), f(1));
        case CT_Tj:
        case CT_Quote:
        case CT_DoubleQuote: {
            tokens_.Seek(next);
            PDFObjectString& text = OperandString(tokens_.Get(items_[end - 1].first));
            if (op == CT_Tj) {
                return adaptor.ShowText(text);
            }
            if (op == CT_Quote) {
                return adaptor.NextLineShowText(text);
            }
            return adaptor.SetSpacingNextLineShowText(f(0), f(1), text);
        }
        case CT_d: {
            const std::unique_ptr<PDFObjectArray> array = BuildCompound<PDFObjectArray>(k);
            tokens_.Seek(next);
            if (array != nullptr) {
                adaptor.SetDash(*array, f(1));
            }
            return;
        }
        case CT_TJ: {
            const std::unique_ptr<PDFObjectArray> array = BuildCompound<PDFObjectArray>(k);
            tokens_.Seek(next);
            if (array != nullptr) {
                adaptor.ShowTextArray(*array);
            }
            return;
        }
        case CT_DP:
        case CT_BDC: {
            const bool mark = op == CT_DP;
            if (items_[k + 1].kind == kDictionary) {
                const std::unique_ptr<PDFObjectDictionary> properties =
                    BuildCompound<PDFObjectDictionary>(k + 1);
                tokens_.Seek(next);
                if (properties == nullptr) {
                    return;
                }
                const std::string_view tag = ItemName(k, 0);
                if (mark) {
                    return adaptor.MarkPointWithProperties(tag, *properties);
                }
                ++depth_;
                return adaptor.BeginMarkedContentWithProperties(tag, *properties);
            }
            tokens_.Seek(next);
            const std::string_view tag = ItemName(k, 0);
            const std::string_view properties = ItemName(k + 1, 1);
            if (mark) {
                return adaptor.MarkPointWithPropertyName(tag, properties);
            }
            ++depth_;
            return adaptor.BeginMarkedContentWithPropertyName(tag, properties);
        }
        case CT_BMC:
            tokens_.Seek(next);
            ++depth_;
            return adaptor.BeginMarkedContent(ItemName(k, 0));
        default:
            tokens_.Seek(next);
            return;
    }
}

// BI, then pairs of a name and an object, the image data and EI. There is a single form, so
// errors in it are repaired where they stand: a value that is no object is skipped, a stray
// token before the data or before EI is dropped, and a missing EI is assumed.
void ContentStreamParser::InlineImage(ContentStreamAdaptor& adaptor) {
    tokens_.Consume();
    Matched();
    auto dictionary = std::make_unique<PDFObjectDictionary>();
    while (tokens_.LA(1) == CT_NAME) {
        std::string key(NameText(tokens_.LT(1), 0));
        tokens_.Consume();
        Matched();
        follow_.push_back(kAfterInlineValue);
        std::unique_ptr<PDFObject> value = ObjectRule(0);
        follow_.pop_back();
        if (value != nullptr) {
            dictionary->SetObject(key, std::move(value));
        }
    }
    const int64_t data = MatchToken(CT_INLINEDATA, kAfterInlineData);
    if (data == kMatchFailed) {
        // The image is not drawn.
        state_->NoteLoss();
        Recover(RecoverySet());
        return;
    }
    ContentToken bytes;
    if (data >= 0) {
        bytes = tokens_.Get(static_cast<size_t>(data));
    } else {
        bytes.length = 0;
    }
    const int64_t end = MatchToken(CT_EI, kRuleEnd);
    if (end == kMatchFailed) {
        Recover(RecoverySet());
        return;
    }
    if (end == kMatchConjured) {
        // Data that run to the end of the content may hold operations meant to follow them.
        state_->NoteLoss();
    }
    adaptor.DrawInlineImage(*dictionary,
                            std::span<const uint8_t>(data_ + bytes.start, bytes.length));
}

std::unique_ptr<PDFObject> ContentStreamParser::ObjectRule(int32_t nesting) {
    const ContentToken token = tokens_.LT(1);
    switch (token.type) {
        case CT_INTEGER:
            tokens_.Consume();
            Matched();
            return std::make_unique<PDFObjectInt>(token.integer);
        case CT_REAL:
            tokens_.Consume();
            Matched();
            return std::make_unique<PDFObjectReal>(static_cast<float>(token.real));
        case CT_NAME:
            tokens_.Consume();
            Matched();
            return std::make_unique<PDFObjectName>(std::string(NameText(token, 0)));
        case CT_LITERAL:
        case CT_HEXSTRING:
            tokens_.Consume();
            Matched();
            return MakeString(token);
        case CT_true:
        case CT_false:
            tokens_.Consume();
            Matched();
            return std::make_unique<PDFObjectBool>(token.type == CT_true);
        case CT_null:
            tokens_.Consume();
            Matched();
            return std::make_unique<PDFObjectNull>();
        case CT_ArrayBegin:
            if (nesting < kMaxNesting) {
                return ArrayRule(nesting + 1);
            }
            break;
        case CT_DictionaryBegin:
            if (nesting < kMaxNesting) {
                return DictionaryRule(nesting + 1);
            }
            break;
        default:
            break;
    }
    ReportError("no viable alternative");
    Recover(RecoverySet());
    return nullptr;
}

std::unique_ptr<PDFObject> ContentStreamParser::ArrayRule(int32_t nesting) {
    auto array = std::make_unique<PDFObjectArray>();
    tokens_.Consume();
    Matched();
    while (kObjectStart.Has(tokens_.LA(1))) {
        follow_.push_back(kAfterArrayElement);
        std::unique_ptr<PDFObject> element = ObjectRule(nesting);
        follow_.pop_back();
        if (element != nullptr) {
            array->Add(std::move(element));
        }
    }
    if (MatchToken(CT_ArrayEnd, kRuleEnd) == kMatchFailed) {
        Recover(RecoverySet());
    }
    return array;
}

std::unique_ptr<PDFObject> ContentStreamParser::DictionaryRule(int32_t nesting) {
    auto dictionary = std::make_unique<PDFObjectDictionary>();
    tokens_.Consume();
    Matched();
    while (tokens_.LA(1) == CT_NAME) {
        // Keys are stored as written, without decoding.
        const ContentToken key = tokens_.LT(1);
        tokens_.Consume();
        Matched();
        follow_.push_back(kAfterDictionaryValue);
        std::unique_ptr<PDFObject> value = ObjectRule(nesting);
        follow_.pop_back();
        if (value != nullptr) {
            dictionary->SetObject(
                std::string_view(reinterpret_cast<const char*>(data_) + key.start, key.length),
                std::move(value));
        }
    }
    if (MatchToken(CT_DictionaryEnd, kRuleEnd) == kMatchFailed) {
        Recover(RecoverySet());
    }
    return dictionary;
}

// Matches one token, repairing a mismatch when one token too many stands in front of it, or
// when what follows fits after it (the token is then taken as missing). Answers the index of
// the matched token, kMatchConjured for a missing one, kMatchFailed when neither repair works.
int64_t ContentStreamParser::MatchToken(int32_t type, const TokenSet& follow) {
    if (tokens_.LA(1) == type) {
        const auto index = static_cast<int64_t>(tokens_.Index());
        tokens_.Consume();
        Matched();
        return index;
    }
    const std::string expected = std::string("expecting ") + ContentTokenName(type);
    if (tokens_.LA(2) == type) {
        ReportError("extraneous input, " + expected);
        tokens_.Consume();
        const auto index = static_cast<int64_t>(tokens_.Index());
        tokens_.Consume();
        return index;
    }
    if (MissingTokenFits(follow)) {
        ReportError("missing " + std::string(ContentTokenName(type)));
        return kMatchConjured;
    }
    ReportError("mismatched input, " + expected);
    return kMatchFailed;
}

bool ContentStreamParser::MissingTokenFits(const TokenSet& follow) {
    TokenSet viable = follow;
    if (viable.Has(CT_EOR)) {
        viable.Remove(CT_EOR);
        viable |= ContextFollow();
    }
    const int32_t next = tokens_.LA(1);
    // The end of the input may follow anything.
    return next == CT_EOF || viable.Has(next) || viable.Has(CT_EOR);
}

// Every token at which some enclosing rule could go on: where resynchronisation stops.
ContentTokenSet ContentStreamParser::RecoverySet() const {
    TokenSet set = depth_ > 0 ? kBodyResync : kOperationStart;
    for (const TokenSet& entry : follow_) {
        set |= entry;
    }
    set.Remove(CT_EOR);
    return set;
}

// What can follow the current rule given the rules that enclose it: their follow sets from the
// innermost out, as far as each can end. The end-of-rule marker stays only when the top-level
// content can end there.
ContentTokenSet ContentStreamParser::ContextFollow() const {
    TokenSet set;
    for (size_t i = follow_.size(); i-- > 0;) {
        set |= follow_[i];
        if (!follow_[i].Has(CT_EOR)) {
            set.Remove(CT_EOR);
            return set;
        }
        set.Remove(CT_EOR);
    }
    // An operation may be followed by another one, or end its content.
    set |= kOperationStart;
    if (depth_ > 0) {
        set.Add(CT_EMC);
    } else {
        set.Add(CT_EOR);
    }
    return set;
}

void ContentStreamParser::Recover(const TokenSet& set) {
    if (state_->lastErrorIndex == static_cast<int64_t>(tokens_.Index())) {
        // Resynchronising at the same token twice: drop it so that the parse moves on.
        tokens_.Consume();
    }
    state_->lastErrorIndex = static_cast<int64_t>(tokens_.Index());
    ConsumeUntil(set);
}

void ContentStreamParser::ConsumeUntil(const TokenSet& set) {
    for (int32_t type = tokens_.LA(1); type != CT_EOF && !set.Has(type); type = tokens_.LA(1)) {
        tokens_.Consume();
    }
}

void ContentStreamParser::ReportError(std::string_view message) {
    if (state_->errorRecovery) {
        return;
    }
    state_->errorRecovery = true;
    const ContentToken& token = tokens_.LT(1);
    const std::string& name = tokens_.GetTokenSource().GetInput().GetName();
    std::string text = name.empty() ? "-content-" : name;
    text += "(offset " + std::to_string(token.start) + ") : syntax error : ";
    text += message;
    text += " at ";
    if (token.type == CT_EOF) {
        text += "end of input";
    } else if (token.type >= CT_w || token.type == CT_INLINEDATA) {
        text += ContentTokenName(token.type);
    } else {
        // Operands are shown as written, cut short.
        constexpr size_t kShown = 24;
        text += '\'';
        text.append(reinterpret_cast<const char*>(data_) + token.start,
                    token.length < kShown ? token.length : kShown);
        text += '\'';
    }
    state_->Report(text);
}

std::unique_ptr<ContentStreamParser> ContentStreamParserNew(ContentStreamTokenStream* tokens) {
    return ContentStreamParserNewSSD(tokens, nullptr);
}

std::unique_ptr<ContentStreamParser> ContentStreamParserNewSSD(
    ContentStreamTokenStream* tokens, ContentStreamRecognizerState* state) {
    if (tokens == nullptr) {
        return nullptr;
    }
    try {
        return std::make_unique<ContentStreamParser>(*tokens, state);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace Core
