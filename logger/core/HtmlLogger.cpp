#include "logger/core/HtmlLogger.h"

#include <cstdio>

namespace pl {
namespace {

const char16_t* const kColumnTitles[CHtmlLogger::kColumnCount] = {
    u"Severity", u"Category", u"Process", u"Thread", u"Time", u"Description",
};

std::string Hex6(ColourNumber colour) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06X", static_cast<unsigned>(colour));
    return digits;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The length of the character at text[i]: 2 for a whole surrogate pair, else 1.
size_t CharacterUnits(const std::u16string& text, size_t i) {
    return IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
}

const char16_t* EntityFor(char16_t c) {
    switch (c) {
        case u'&': return u"&amp;";
        case u'<': return u"&lt;";
        case u'>': return u"&gt;";
        case u'"': return u"&quot;";
        default: return nullptr;
    }
}

}  // namespace

class CHtmlLogger::Hold {
public:
    explicit Hold(CLock& lock) : lock_(lock) { lock_.Lock(); }
    ~Hold() { lock_.Unlock(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    CLock& lock_;
};

CHtmlLogger::CHtmlLogger(ByteStreamOpener& opener, const TextEncoder& encoder, CLock& lock)
    : opener_(opener), encoder_(encoder), lock_(lock) {}

CHtmlLogger::~CHtmlLogger() { Close(); }

bool CHtmlLogger::Write(const std::string& bytes) { return stream_ && stream_->Write(bytes); }

bool CHtmlLogger::Open(const std::u16string& path, ColourNumber backgroundColour,
                       ColourNumber textColour) {
    Hold hold(lock_);
    CloseUnlocked();
    path_ = path;
    stream_ = opener_.Create(path);
    if (!stream_) return false;
    const std::string body = "<BODY BACKCOLOR=\"#" + Hex6(backgroundColour) + "\" TEXT=\"#" +
                             Hex6(textColour) + "\">";
    return Write("<!DOCTYPE HTML PUBLIC -//W3C//DTD HTML 3.2//EN>\n") &&
           Write("<HTML>\n<HEAD>\n <TITLE>HTML Log</TITLE>\n</HEAD>\n\n" + body + "\n");
}

bool CHtmlLogger::BeginTable() {
    Hold hold(lock_);
    if (!stream_) return false;
    columns_.reset(new std::array<Cell, kColumnCount>());
    rowCount_ = 0;
    return Write("<TABLE WIDTH=\"100%\" BORDER=1 CELLSPACING=\"0\" ALIGN=\"CENTER\">\n") &&
           Write("<CAPTION ALIGN=\"TOP\"><FONT size=\"5\">Penlark Logs</FONT></CAPTION>\n");
}

bool CHtmlLogger::SetCell(int index, const std::u16string& text) {
    Hold hold(lock_);
    if (!columns_ || index < 0 || index >= kColumnCount) return false;
    (*columns_)[index].text = text;
    return true;
}

bool CHtmlLogger::SetCellAttribute(int index, const std::string& attribute) {
    Hold hold(lock_);
    if (!columns_ || index < 0 || index >= kColumnCount) return false;
    (*columns_)[index].attribute = attribute.substr(0, kAttributeChars);
    return true;
}

std::string CHtmlLogger::CellBytes(const Cell& cell, const CellStyle* style, bool header,
                                   ColourNumber background) const {
    const std::string text = encoder_.Encode(CutCellText(cell.text, kCellUnits));
    std::string out = std::string("<") + (header ? "TH" : "TD") + " " + cell.attribute +
                      " BGCOLOR=\"#" + Hex6(background) + "\">";
    if (!header && style) {
        out += "<FONT SIZE=\"" + std::to_string(style->fontSize) + "\" COLOR=\"#" +
               Hex6(style->colour) + "\">" + text + "</FONT>";
    } else {
        out += text;
    }
    return out;
}

bool CHtmlLogger::WriteTableRow(const CellStyle* style, bool header) {
    Hold hold(lock_);
    if (!stream_ || !columns_) return false;
    const ColourNumber background = (rowCount_ % 2 != 0) ? kOddRowColour : kEvenRowColour;
    if (!Write("<TR ALIGN=\"LEFT\">")) return false;
    for (const Cell& cell : *columns_) {
        if (!Write(CellBytes(cell, style, header, background))) return false;
    }
    if (!Write(" \n")) return false;
    ++rowCount_;
    return true;
}

void CHtmlLogger::Close() {
    Hold hold(lock_);
    CloseUnlocked();
}

void CHtmlLogger::CloseUnlocked() {
    columns_.reset();
    if (stream_) {
        Write("\n</TABLE>\n</BODY>\n</HTML>\n");
        stream_.reset();
    }
}

std::u16string CutCellText(const std::u16string& text, size_t maxUnits) {
    if (text.size() <= maxUnits) return text;
    size_t end = maxUnits;
    if (end > 0 && IsHighSurrogate(text[end - 1]) && IsLowSurrogate(text[end])) --end;
    return text.substr(0, end);
}

std::u16string HtmlCellText(const std::u16string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const size_t units = CharacterUnits(text, i);
        const char16_t* entity = EntityFor(text[i]);
        const std::u16string next = entity ? std::u16string(entity) : text.substr(i, units);
        if (out.size() + next.size() > CHtmlLogger::kCellUnits) break;
        out += next;
        i += units;
    }
    return out;
}

std::u16string HtmlLogPath(const std::u16string& folder) {
    std::u16string path = folder;
    if (!path.empty() && path.back() != u'\\' && path.back() != u'/') path += u'\\';
    return path + u"PenlarkLog.htm";
}

bool OpenHtmlLog(CHtmlLogger& logger, const std::u16string& tempFolder) {
    if (tempFolder.empty()) return false;
    if (!logger.Open(HtmlLogPath(tempFolder), 0xFFFFFF, 0x000000)) return false;
    if (!logger.BeginTable()) {
        // Nobody sees this in a program without a console; it is kept for runs from a terminal.
        std::puts("Failed to create log");
        return false;
    }
    for (int i = 0; i < CHtmlLogger::kColumnCount; ++i) {
        logger.SetCell(i, kColumnTitles[i]);
    }
    logger.SetCellAttribute(0, "WIDTH=\"10%\"");
    return logger.WriteTableRow(nullptr, true);
}

bool WriteLogRecord(CHtmlLogger& logger, const LogRow& row) {
    const std::u16string* texts[CHtmlLogger::kColumnCount] = {
        &row.severityName, &row.categoryName, &row.processText, &row.threadId, &row.time, &row.message,
    };
    for (int i = 0; i < CHtmlLogger::kColumnCount; ++i) {
        if (!logger.SetCell(i, HtmlCellText(*texts[i]))) return false;
    }
    CellStyle style;
    style.fontSize = 4;
    style.colour = row.colour;
    return logger.WriteTableRow(&style, false);
}

}  // namespace pl
