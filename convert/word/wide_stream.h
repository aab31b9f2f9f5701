#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Converter::WordConverter {

// Where the Word writers append their XML: a sequence of UTF-16 code units. A write to a
// stream that has failed, or one that cannot be completed, throws std::ios_base::failure and
// leaves the stream failed, so every later writer's first write fails again.
class WideStream {
public:
    virtual ~WideStream() = default;
    WideStream(const WideStream&) = delete;
    WideStream& operator=(const WideStream&) = delete;

    void Write(std::u16string_view text);
    // The text and a line feed, written at once.
    void WriteLine(std::u16string_view text);
    // In code units from the start; -1 once the stream has failed.
    int64_t Tell() const;
    // Cuts off everything after an earlier position (-1 does nothing), so that a partly
    // written element leaves no trace; a failed stream stays failed. When the cut is
    // impossible the stream fails.
    void Rollback(int64_t position);
    bool Failed() const { return failed_; }
    // Later writes throw with the reason.
    void SetFailed(std::string reason = "the stream has failed");

protected:
    WideStream() = default;
    void ClearFailed() {
        failed_ = false;
        reason_.clear();
    }
    // What the stream holds so far, in code units.
    virtual int64_t Size() const = 0;
    // Appends all of the text; false, with the reason in `reason`, when that is impossible.
    virtual bool Put(std::u16string_view text, std::string& reason) = 0;
    virtual bool Truncate(int64_t size) = 0;

private:
    bool failed_ = false;
    std::string reason_;
};

// In memory: a paragraph's runs before the paragraph is written, or a whole test document.
class WideStringStream : public WideStream {
public:
    WideStringStream() = default;
    const std::u16string& Text() const { return text_; }
    // Empties the text and forgets a failure.
    void Clear();

protected:
    int64_t Size() const override { return static_cast<int64_t>(text_.size()); }
    bool Put(std::u16string_view text, std::string& reason) override;
    bool Truncate(int64_t size) override;

private:
    std::u16string text_;
};

// A file of UTF-16LE code units, each write handed to the system at once (a line is on disk
// when its writer returns). Open writes the byte order mark first.
class WideFileStream : public WideStream {
public:
    WideFileStream() = default;
    ~WideFileStream() override;

    // Creates or empties the file and writes U+FEFF. A file that cannot be opened leaves the
    // stream failed without throwing, so that its writer's first write fails.
    void Open(const std::filesystem::path& path);
    bool IsOpen() const { return fd_ >= 0; }
    // False when the system reports a failed close (the stream is then failed too).
    bool Close();

protected:
    int64_t Size() const override { return size_; }
    bool Put(std::u16string_view text, std::string& reason) override;
    bool Truncate(int64_t size) override;

private:
    int fd_ = -1;
    int64_t size_ = 0;
};

}  // namespace Converter::WordConverter
