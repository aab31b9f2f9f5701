#include "app/dialogs/edit_fields/rich_text_reader.h"

#include <cctype>
#include <map>

#include "common/strings/string_helpers.h"

namespace RichText {

namespace {

struct State {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int font = -1;
    int halfPoints = 0;
    int colour = 0;
    // Characters of a \u escape's stand-in still to skip, and how many each escape has.
    int skip = 0;
    int unicodeSkip = 1;
    // What the group's text goes to.
    enum class Destination {
        Text,
        FontTable,
        ColourTable,
        Skipped
    } destination = Destination::Text;
};

class Reader {
public:
    explicit Reader(std::string_view rtf) : rtf_(rtf) {}

    Document ReadAll() {
        document_.lines.emplace_back();
        while (at_ < rtf_.size()) {
            const char c = rtf_[at_];
            if (c == '{') {
                ++at_;
                stack_.push_back(state_);
                // An ignorable destination: "{\*\word ...}".
                if (rtf_.substr(at_, 2) == "\\*")
                    state_.destination = State::Destination::Skipped;
            } else if (c == '}') {
                ++at_;
                EndGroup();
                if (stack_.empty())
                    break;
                state_ = stack_.back();
                stack_.pop_back();
            } else if (c == '\\') {
                ++at_;
                ControlWord();
            } else if (c == '\r' || c == '\n') {
                ++at_;
            } else {
                ++at_;
                Character(StringHelpers::ToWide(std::string_view(&c, 1)).front());
            }
        }
        return std::move(document_);
    }

private:
    void EndGroup() {
        if (state_.destination == State::Destination::FontTable && fontNumber_ >= 0) {
            AddFont();
        }
    }

    void AddFont() {
        std::string name = fontName_;
        while (!name.empty() && (name.back() == ';' || name.back() == ' '))
            name.pop_back();
        if (fontNumber_ >= 0 && !name.empty())
            fonts_.try_emplace(fontNumber_, name);
        fontNumber_ = -1;
        fontName_.clear();
    }

    void ControlWord() {
        if (at_ >= rtf_.size())
            return;
        const char first = rtf_[at_];
        if (!std::isalpha(static_cast<unsigned char>(first))) {
            ++at_;
            Symbol(first);
            return;
        }
        const size_t start = at_;
        while (at_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[at_])))
            ++at_;
        const std::string_view word = rtf_.substr(start, at_ - start);
        bool hasNumber = false;
        bool negative = false;
        long number = 0;
        if (at_ < rtf_.size() && rtf_[at_] == '-') {
            negative = true;
            ++at_;
        }
        while (at_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[at_]))) {
            hasNumber = true;
            if (number < 100000000)
                number = number * 10 + (rtf_[at_] - '0');
            ++at_;
        }
        if (negative)
            number = -number;
        if (at_ < rtf_.size() && rtf_[at_] == ' ')
            ++at_;
        Word(word, hasNumber, static_cast<int>(number));
    }

    void Symbol(char symbol) {
        switch (symbol) {
            case '\\':
            case '{':
            case '}':
                Character(static_cast<char16_t>(symbol));
                return;
            case '~':
                Character(u'\u00A0');
                return;
            case '_':
                Character(u'\u2011');
                return;
            case '\'': {
                if (at_ + 2 > rtf_.size())
                    return;
                const std::string hex(rtf_.substr(at_, 2));
                at_ += 2;
                char* end = nullptr;
                const long value = std::strtol(hex.c_str(), &end, 16);
                if (end != hex.c_str() + 2)
                    return;
                const char byte = static_cast<char>(value);
                if (state_.destination == State::Destination::FontTable) {
                    fontName_ += byte;
                    return;
                }
                const std::u16string wide = StringHelpers::ToWide(std::string_view(&byte, 1));
                Character(wide.empty() ? u'?' : wide.front());
                return;
            }
            case '*':
                state_.destination = State::Destination::Skipped;
                return;
            case '\r':
            case '\n':
                NewLine();
                return;
            default:
                return;  // "\-" and the other symbols show nothing.
        }
    }

    void Word(std::string_view word, bool hasNumber, int number) {
        const bool on = !hasNumber || number != 0;
        if (word == "fonttbl") {
            state_.destination = State::Destination::FontTable;
        } else if (word == "colortbl") {
            state_.destination = State::Destination::ColourTable;
            red_ = green_ = blue_ = 0;
            colourSet_ = false;
        } else if (word == "stylesheet" || word == "info" || word == "pict" || word == "header" ||
                   word == "footer" || word == "footnote" || word == "object") {
            state_.destination = State::Destination::Skipped;
        } else if (state_.destination == State::Destination::ColourTable) {
            if (word == "red")
                red_ = number, colourSet_ = true;
            else if (word == "green")
                green_ = number, colourSet_ = true;
            else if (word == "blue")
                blue_ = number, colourSet_ = true;
        } else if (state_.destination == State::Destination::FontTable) {
            if (word == "f" && hasNumber) {
                if (fontNumber_ >= 0)
                    AddFont();
                fontNumber_ = number;
            }
        } else if (word == "par" || word == "line") {
            NewLine();
        } else if (word == "tab") {
            Character(u'\t');
        } else if (word == "b") {
            state_.bold = on;
        } else if (word == "i") {
            state_.italic = on;
        } else if (word == "ul") {
            state_.underline = on;
        } else if (word == "ulnone") {
            state_.underline = false;
        } else if (word == "plain") {
            state_.bold = state_.italic = state_.underline = false;
            state_.halfPoints = 0;
            state_.font = -1;
            state_.colour = 0;
        } else if (word == "f" && hasNumber) {
            state_.font = number;
        } else if (word == "fs" && hasNumber) {
            state_.halfPoints = number > 0 ? number : 0;
        } else if (word == "cf" && hasNumber) {
            state_.colour = number;
        } else if (word == "uc" && hasNumber) {
            state_.unicodeSkip = number >= 0 ? number : 0;
        } else if (word == "u" && hasNumber) {
            // Negative values stand for the units above 32767.
            Character(static_cast<char16_t>(number < 0 ? number + 65536 : number));
            state_.skip = state_.unicodeSkip;
            return;
        }
    }

    void Character(char16_t c) {
        switch (state_.destination) {
            case State::Destination::Skipped:
                return;
            case State::Destination::FontTable:
                if (c == u';')
                    AddFont();
                else if (c < 0x80)
                    fontName_ += static_cast<char>(c);
                return;
            case State::Destination::ColourTable:
                if (c == u';') {
                    // The first entry, empty, is the default colour.
                    colours_.push_back(colourSet_ ? static_cast<uint32_t>(red_ & 0xFF) << 16 |
                                                        static_cast<uint32_t>(green_ & 0xFF) << 8 |
                                                        static_cast<uint32_t>(blue_ & 0xFF)
                                                  : kNoColour);
                    red_ = green_ = blue_ = 0;
                    colourSet_ = false;
                }
                return;
            case State::Destination::Text:
                break;
        }
        if (state_.skip > 0) {
            --state_.skip;
            return;
        }
        Line& line = document_.lines.back();
        const Run format = Format();
        if (line.empty() || !SameFormat(line.back(), format))
            line.push_back(format);
        line.back().text.push_back(c);
        ++document_.characters;
    }

    void NewLine() {
        if (state_.destination == State::Destination::Text)
            document_.lines.emplace_back();
    }

    Run Format() const {
        Run run;
        run.bold = state_.bold;
        run.italic = state_.italic;
        run.underline = state_.underline;
        run.halfPoints = state_.halfPoints;
        if (const auto font = fonts_.find(state_.font); font != fonts_.end())
            run.face = font->second;
        if (state_.colour > 0 && static_cast<size_t>(state_.colour) < colours_.size() &&
            colours_[static_cast<size_t>(state_.colour)] != kNoColour) {
            run.hasColour = true;
            run.colour = colours_[static_cast<size_t>(state_.colour)];
        }
        return run;
    }

    static bool SameFormat(const Run& a, const Run& b) {
        return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
               a.face == b.face && a.halfPoints == b.halfPoints && a.hasColour == b.hasColour &&
               a.colour == b.colour;
    }

    static constexpr uint32_t kNoColour = 0xFFFFFFFFu;

    std::string_view rtf_;
    size_t at_ = 0;
    State state_;
    std::vector<State> stack_;
    Document document_;
    std::map<int, std::string> fonts_;
    int fontNumber_ = -1;
    std::string fontName_;
    std::vector<uint32_t> colours_;
    long red_ = 0;
    long green_ = 0;
    long blue_ = 0;
    bool colourSet_ = false;
};

}  // namespace

Document Read(std::string_view rtf) {
    if (rtf.substr(0, 5) != "{\\rtf")
        return {};
    return Reader(rtf).ReadAll();
}

}  // namespace RichText
