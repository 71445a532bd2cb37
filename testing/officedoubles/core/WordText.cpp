#include "testing/officedoubles/core/WordText.h"

#include <algorithm>

namespace pl::officedouble {

namespace {

enum class Kind { Space, Mark, WordChar, Punctuation };

// Our own table rather than the C library's, whose answers differ between the native and the Windows
// runtimes: blanks, the marks that end a paragraph or a table cell, letters and digits, the rest.
Kind KindOf(char16_t c) {
    if (c == u' ' || c == u'\t' || c == 0x00A0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200A)) return Kind::Space;
    if (c == u'\r' || c == u'\a' || c == u'\n' || c == 0x0B || c == 0x0C) return Kind::Mark;
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_') {
        return Kind::WordChar;
    }
    if (c >= 0x00C0 && c != 0x00D7 && c != 0x00F7 && !(c >= 0x2010 && c <= 0x206F) && !(c >= 0x3001 && c <= 0x303F)) {
        return Kind::WordChar;
    }
    return Kind::Punctuation;
}

bool EndsSentence(char16_t c) { return c == u'.' || c == u'!' || c == u'?'; }

// Word units: a run of letters and digits, one punctuation character, or a leading run of blanks, each
// with the blanks that follow it; a paragraph or line mark stands alone ("\r\a", a cell's end, is one).
std::vector<LiveRange> WordUnits(const std::u16string& text) {
    std::vector<LiveRange> units;
    const long n = static_cast<long>(text.size());
    long i = 0;
    while (i < n) {
        const long start = i;
        const Kind kind = KindOf(text[i]);
        if (kind == Kind::Mark) {
            ++i;
            if (text[start] == u'\r' && i < n && text[i] == u'\a') ++i;
            units.push_back({start, i});
            continue;
        }
        if (kind == Kind::WordChar) {
            while (i < n && KindOf(text[i]) == Kind::WordChar) ++i;
        } else if (kind == Kind::Punctuation) {
            ++i;
        }
        while (i < n && KindOf(text[i]) == Kind::Space) ++i;
        units.push_back({start, i});
    }
    return units;
}

// A sentence ends after its closing '.', '!' or '?' (with the blanks after it, and with the paragraph
// mark when one follows at once) or after a paragraph mark.
std::vector<LiveRange> SentenceUnits(const std::u16string& text) {
    std::vector<LiveRange> sentences;
    const std::vector<LiveRange> words = WordUnits(text);
    long start = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        const char16_t first = text[words[i].start];
        const bool markFollows = i + 1 < words.size() && KindOf(text[words[i + 1].start]) == Kind::Mark;
        if ((EndsSentence(first) && !markFollows) || KindOf(first) == Kind::Mark) {
            sentences.push_back({start, words[i].end});
            start = words[i].end;
        }
    }
    if (start < static_cast<long>(text.size())) sentences.push_back({start, static_cast<long>(text.size())});
    return sentences;
}

std::vector<LiveRange> ParagraphUnits(const std::u16string& text) {
    std::vector<LiveRange> paragraphs;
    const long n = static_cast<long>(text.size());
    long start = 0;
    for (long i = 0; i < n; ++i) {
        if (text[i] != u'\r') continue;
        long end = i + 1;
        if (end < n && text[end] == u'\a') ++end;
        paragraphs.push_back({start, end});
        start = end;
        i = end - 1;
    }
    if (start < n) paragraphs.push_back({start, n});
    return paragraphs;
}

}  // namespace

WordText::WordText() { Reset(u""); }

WordText::~WordText() = default;

void WordText::Reset(const std::u16string& text) {
    text_ = text;
    if (text_.empty() || text_.back() != u'\r') text_.push_back(u'\r');
    attributes_.assign(text_.size(), 0);
    for (LiveRange* range : ranges_) *range = LiveRange{0, 0};
}

long WordText::Clamp(long position) const { return std::max(0L, std::min(position, Length())); }

std::u16string WordText::Slice(long start, long end) const {
    start = Clamp(start);
    end = Clamp(end);
    if (end <= start) return std::u16string();
    return text_.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

long WordText::Map(long position, long start, long end, long inserted) const {
    if (position <= start) return position;
    if (position >= end) return position + inserted - (end - start);
    return std::min(position, start + inserted);
}

void WordText::Replace(long start, long end, const std::u16string& text, LiveRange* edited) {
    start = Clamp(start);
    end = std::max(start, Clamp(end));
    int32_t attribute = 0;
    if (end > start) {
        attribute = attributes_[static_cast<size_t>(start)];
    } else if (start > 0) {
        attribute = attributes_[static_cast<size_t>(start - 1)];
    } else if (!attributes_.empty()) {
        attribute = attributes_[0];
    }
    const long inserted = static_cast<long>(text.size());
    text_.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), text);
    attributes_.erase(attributes_.begin() + start, attributes_.begin() + end);
    attributes_.insert(attributes_.begin() + start, text.size(), attribute);
    for (LiveRange* range : ranges_) {
        if (range == edited) continue;
        range->start = Map(range->start, start, end, inserted);
        range->end = Map(range->end, start, end, inserted);
    }
    if (edited) *edited = LiveRange{start, start + inserted};
    if (text_.empty() || text_.back() != u'\r') {
        text_.push_back(u'\r');
        attributes_.push_back(0);
    }
}

int32_t WordText::Attribute(long position) const {
    if (position < 0 || position >= Length()) return 0;
    return attributes_[static_cast<size_t>(position)];
}

void WordText::SetAttribute(long start, long end, int32_t attribute) {
    start = Clamp(start);
    end = Clamp(end);
    for (long i = start; i < end; ++i) attributes_[static_cast<size_t>(i)] = attribute;
}

void WordText::Track(LiveRange* range) { ranges_.push_back(range); }

void WordText::Untrack(LiveRange* range) { ranges_.erase(std::remove(ranges_.begin(), ranges_.end(), range), ranges_.end()); }

std::vector<LiveRange> WordText::AllUnits(Unit unit) const {
    switch (unit) {
    case Unit::Character: {
        std::vector<LiveRange> characters;
        for (long i = 0; i < Length(); ++i) characters.push_back({i, i + 1});
        return characters;
    }
    case Unit::Word: return WordUnits(text_);
    case Unit::Sentence: return SentenceUnits(text_);
    case Unit::Paragraph: return ParagraphUnits(text_);
    }
    return {};
}

std::vector<LiveRange> WordText::Units(Unit unit, long start, long end) const {
    start = Clamp(start);
    end = std::max(start, Clamp(end));
    const std::vector<LiveRange> all = AllUnits(unit);
    std::vector<LiveRange> result;
    for (const LiveRange& u : all) {
        if (start == end ? (u.start <= start && start < u.end) : (u.start < end && u.end > start)) result.push_back(u);
    }
    if (result.empty() && !all.empty() && start == end) result.push_back(all.back());
    return result;
}

}  // namespace pl::officedouble
