#pragma once
// In-memory stand-ins for the HTML log's file and code page, for the core tests.

#include <memory>
#include <string>
#include <vector>

#include "logger/core/HtmlLogger.h"

namespace pl {

// Every Create gives a fresh in-memory file; the files stay readable after the logger closes them.
class MemoryLogFiles : public ByteStreamOpener {
public:
    struct File {
        std::u16string path;
        std::string bytes;
        bool closed = false;
    };

    std::unique_ptr<ByteStream> Create(const std::u16string& path) override {
        if (refuseOpen) return nullptr;
        files.push_back(std::make_shared<File>());
        files.back()->path = path;
        return std::unique_ptr<ByteStream>(new Stream(*this, files.back()));
    }

    const File& Last() const { return *files.back(); }

    bool refuseOpen = false;
    int failWriteNumber = 0;  // the n-th write from now on (1-based) fails; 0 = none fails
    std::vector<std::shared_ptr<File>> files;

private:
    class Stream : public ByteStream {
    public:
        Stream(MemoryLogFiles& owner, std::shared_ptr<File> file) : owner_(owner), file_(std::move(file)) {}
        ~Stream() override { file_->closed = true; }
        bool Write(const std::string& bytes) override {
            if (owner_.failWriteNumber > 0 && --owner_.failWriteNumber == 0) return false;
            file_->bytes += bytes;
            return true;
        }

    private:
        MemoryLogFiles& owner_;
        std::shared_ptr<File> file_;
    };
};

// Latin-1 as the page's code page: U+0000 to U+00FF become their byte, everything else '?'.
class Latin1Encoder : public TextEncoder {
public:
    std::string Encode(const std::u16string& text) const override {
        std::string out;
        for (char16_t c : text) out += c <= 0xFF ? static_cast<char>(c) : '?';
        return out;
    }
};

}  // namespace pl
