// Feeds arbitrary packet bytes through everything the viewer does with a received record: parsing
// within the bound, building the row and writing it to an HTML log in memory.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "logger/core/HtmlLogger.h"
#include "logger/core/LogRecordParser.h"
#include "logger/core/LogRowModel.h"

namespace {

class DiscardingStream : public pl::ByteStream {
public:
    bool Write(const std::string& bytes) override { return !bytes.empty(); }
};

class DiscardingOpener : public pl::ByteStreamOpener {
public:
    std::unique_ptr<pl::ByteStream> Create(const std::u16string&) override {
        return std::unique_ptr<pl::ByteStream>(new DiscardingStream());
    }
};

class AsciiEncoder : public pl::TextEncoder {
public:
    std::string Encode(const std::u16string& text) const override {
        std::string out;
        for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
        return out;
    }
};

void Check(bool condition) {
    if (!condition) std::abort();
}

// An escaped cell holds "&" only at the start of a whole entity.
void CheckEntitiesWhole(const std::u16string& cell) {
    static const std::u16string kEntities[] = {u"&amp;", u"&lt;", u"&gt;", u"&quot;"};
    for (size_t i = cell.find(u'&'); i != std::u16string::npos; i = cell.find(u'&', i + 1)) {
        bool whole = false;
        for (const std::u16string& e : kEntities) whole = whole || cell.compare(i, e.size(), e) == 0;
        Check(whole);
    }
    Check(cell.size() <= pl::CHtmlLogger::kCellUnits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy: any read past the received bound is an overflow the sanitizer reports.
    std::vector<uint8_t> packet(data, data + size);
    pl::LogRecordFields fields;
    if (!pl::ParseLogRecord(packet.empty() ? nullptr : packet.data(), packet.size(), fields)) return 0;
    Check(fields.message.find(u'\0') == std::u16string::npos);

    static pl::LogRowBuilder builder;
    const pl::LogRow row = builder.Build(fields, u"fuzz.exe");
    for (const std::u16string* text : {&row.severityName, &row.categoryName, &row.processText,
                                       &row.threadId, &row.time, &row.message}) {
        CheckEntitiesWhole(pl::HtmlCellText(*text));
    }

    DiscardingOpener opener;
    AsciiEncoder encoder;
    pl::CNULLLock lock;
    pl::CHtmlLogger logger(opener, encoder, lock);
    Check(pl::OpenHtmlLog(logger, u"C:\\Temp"));
    Check(pl::WriteLogRecord(logger, row));
    return 0;
}
