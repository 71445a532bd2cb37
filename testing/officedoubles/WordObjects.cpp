#include "testing/officedoubles/WordObjects.h"

#include <oleauto.h>

#include "testing/officedoubles/Automation.h"

namespace pl::officedouble {

namespace {

std::wstring g_failingMember;

// Word's answers for a member of a collection that does not exist and for a document-less call.
constexpr HRESULT kNoSuchMember = static_cast<HRESULT>(0x800A1735);
constexpr HRESULT kNoDocument = static_cast<HRESULT>(0x800A1098);

// A missing optional argument arrives as VT_ERROR (DISP_E_PARAMNOTFOUND) or not at all.
LONG OptionalLong(VARIANT* value, LONG fallback) {
    if (!value || V_VT(value) == VT_ERROR || V_VT(value) == VT_EMPTY) return fallback;
    VARIANT converted;
    VariantInit(&converted);
    if (FAILED(VariantChangeType(&converted, value, 0, VT_I4))) return fallback;
    return V_I4(&converted);
}

template <class Interface, class Object>
HRESULT Hand(Object* object, Interface** out) {
    if (!out) return E_POINTER;
    *out = object;
    if (object) object->AddRef();
    return S_OK;
}

// The count-th unit of a kind before (backward) or after a span; an empty range when there is none.
bool Neighbour(const WordText& text, Unit unit, const LiveRange& span, LONG count, bool backward, LiveRange& found) {
    if (count < 1) count = 1;
    const std::vector<LiveRange> units = text.AllUnits(unit);
    if (backward) {
        for (size_t i = units.size(); i-- > 0;) {
            if (units[i].end <= span.start && --count == 0) {
                found = units[i];
                return true;
            }
        }
    } else {
        for (const LiveRange& u : units) {
            if (u.start >= span.end && --count == 0) {
                found = u;
                return true;
            }
        }
    }
    return false;
}

class RangeObject : public ComObject<RangeObject, TypeLibDispatch<IWordRange>> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<RangeObject, IWordRange>(IID_IWordRange),
        InterfaceEntryOf<RangeObject, IWordRange>(IID_IDispatch),
    };

    RangeObject(WordDocumentObject* document, long start, long end) : document_(document) {
        span_ = LiveRange{document->Text().Clamp(start), document->Text().Clamp(end)};
        if (span_.end < span_.start) span_.end = span_.start;
        document->Text().Track(&span_);
    }
    ~RangeObject() override { document_->Text().Untrack(&span_); }

    STDMETHODIMP get_Text(BSTR* text) override {
        return GuardCom(L"Range.Text", [&] { return ToBstr(document_->Text().Slice(span_.start, span_.end), text); });
    }
    STDMETHODIMP put_Text(BSTR text) override {
        return GuardCom(L"Range.Text", [&] {
            const HRESULT failed = FailIfAsked(L"Range.Text");
            if (FAILED(failed)) return failed;
            document_->Text().Replace(span_.start, span_.end, FromBstr(text), &span_);
            document_->Changed();
            return S_OK;
        });
    }
    STDMETHODIMP get_Start(LONG* start) override { return Get(span_.start, start); }
    STDMETHODIMP put_Start(LONG start) override {
        span_.start = document_->Text().Clamp(start);
        if (span_.end < span_.start) span_.end = span_.start;
        return S_OK;
    }
    STDMETHODIMP get_End(LONG* end) override { return Get(span_.end, end); }
    STDMETHODIMP put_End(LONG end) override {
        span_.end = document_->Text().Clamp(end);
        if (span_.start > span_.end) span_.start = span_.end;
        return S_OK;
    }
    STDMETHODIMP get_Duplicate(IWordRange** range) override { return document_->NewRange(span_.start, span_.end, range); }
    // The double keeps formatting per character, so the formatted text is the range itself.
    STDMETHODIMP get_FormattedText(IWordRange** range) override { return get_Duplicate(range); }
    STDMETHODIMP get_Words(IWordRanges** words) override {
        return document_->NewRanges(Unit::Word, span_.start, span_.end, words);
    }
    STDMETHODIMP get_Sentences(IWordRanges** sentences) override {
        return document_->NewRanges(Unit::Sentence, span_.start, span_.end, sentences);
    }
    STDMETHODIMP get_Paragraphs(IWordParagraphs** paragraphs) override {
        return document_->NewParagraphs(span_.start, span_.end, paragraphs);
    }
    STDMETHODIMP Select() override {
        const HRESULT failed = FailIfAsked(L"Range.Select");
        if (FAILED(failed)) return failed;
        document_->SelectionSpan() = span_;
        document_->Changed();
        return S_OK;
    }
    STDMETHODIMP SetRange(LONG start, LONG end) override {
        const HRESULT failed = FailIfAsked(L"Range.SetRange");
        if (FAILED(failed)) return failed;
        span_.start = document_->Text().Clamp(start);
        span_.end = document_->Text().Clamp(end);
        if (span_.end < span_.start) span_.end = span_.start;
        return S_OK;
    }
    // wdCollapseStart (1, the default) or wdCollapseEnd (0).
    STDMETHODIMP Collapse(VARIANT* direction) override {
        if (OptionalLong(direction, 1) == 0) {
            span_.start = span_.end;
        } else {
            span_.end = span_.start;
        }
        return S_OK;
    }
    STDMETHODIMP Previous(VARIANT* unit, VARIANT* count, IWordRange** range) override {
        return NeighbourRange(unit, count, true, range);
    }
    STDMETHODIMP Next(VARIANT* unit, VARIANT* count, IWordRange** range) override {
        return NeighbourRange(unit, count, false, range);
    }
    STDMETHODIMP get_Application(IWordApplication** application) override {
        return Hand<IWordApplication>(document_->Owner(), application);
    }

private:
    static HRESULT Get(long value, LONG* out) {
        if (!out) return E_POINTER;
        *out = value;
        return S_OK;
    }
    HRESULT NeighbourRange(VARIANT* unit, VARIANT* count, bool backward, IWordRange** range) {
        if (!range) return E_POINTER;
        *range = nullptr;
        return GuardCom(L"Range.Previous", [&]() -> HRESULT {
            const LONG kind = OptionalLong(unit, static_cast<LONG>(Unit::Character));
            if (kind < 1 || kind > 4) return E_INVALIDARG;
            LiveRange found;
            if (!Neighbour(document_->Text(), static_cast<Unit>(kind), span_, OptionalLong(count, 1), backward, found)) {
                return S_OK;  // Nothing, as Word answers at either end of the document
            }
            return document_->NewRange(found.start, found.end, range);
        });
    }

    ComPtr<WordDocumentObject> document_;
    LiveRange span_;
};

class RangesObject : public ComObject<RangesObject, TypeLibDispatch<IWordRanges>> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<RangesObject, IWordRanges>(IID_IWordRanges),
        InterfaceEntryOf<RangesObject, IWordRanges>(IID_IDispatch),
    };

    RangesObject(WordDocumentObject* document, std::vector<LiveRange> units)
        : document_(document), units_(std::move(units)) {}

    STDMETHODIMP get_Count(LONG* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<LONG>(units_.size());
        return S_OK;
    }
    STDMETHODIMP Item(LONG index, IWordRange** item) override {
        if (!item) return E_POINTER;
        *item = nullptr;
        if (index < 1 || index > static_cast<LONG>(units_.size())) {
            return OfficeError(kNoSuchMember, L"The requested member of the collection does not exist.");
        }
        const LiveRange& unit = units_[static_cast<size_t>(index - 1)];
        return document_->NewRange(unit.start, unit.end, item);
    }
    STDMETHODIMP get_Application(IWordApplication** application) override {
        return Hand<IWordApplication>(document_->Owner(), application);
    }

private:
    ComPtr<WordDocumentObject> document_;
    std::vector<LiveRange> units_;
};

class ParagraphObject : public ComObject<ParagraphObject, TypeLibDispatch<IWordParagraph>> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<ParagraphObject, IWordParagraph>(IID_IWordParagraph),
        InterfaceEntryOf<ParagraphObject, IWordParagraph>(IID_IDispatch),
    };

    ParagraphObject(WordDocumentObject* document, const LiveRange& span) : document_(document), span_(span) {
        document->Text().Track(&span_);
    }
    ~ParagraphObject() override { document_->Text().Untrack(&span_); }

    STDMETHODIMP get_Range(IWordRange** range) override { return document_->NewRange(span_.start, span_.end, range); }
    STDMETHODIMP Next(VARIANT* count, IWordParagraph** paragraph) override { return Step(count, false, paragraph); }
    STDMETHODIMP Previous(VARIANT* count, IWordParagraph** paragraph) override { return Step(count, true, paragraph); }
    STDMETHODIMP get_Application(IWordApplication** application) override {
        return Hand<IWordApplication>(document_->Owner(), application);
    }

private:
    HRESULT Step(VARIANT* count, bool backward, IWordParagraph** paragraph) {
        if (!paragraph) return E_POINTER;
        *paragraph = nullptr;
        return GuardCom(L"Paragraph.Next", [&]() -> HRESULT {
            LiveRange found;
            if (!Neighbour(document_->Text(), Unit::Paragraph, span_, OptionalLong(count, 1), backward, found)) {
                return S_OK;  // Nothing after the last (before the first) paragraph
            }
            return CreateComInstance<ParagraphObject>(IID_IWordParagraph, reinterpret_cast<void**>(paragraph),
                                                      document_.Get(), found);
        });
    }

    ComPtr<WordDocumentObject> document_;
    LiveRange span_;
};

class ParagraphsObject : public ComObject<ParagraphsObject, TypeLibDispatch<IWordParagraphs>> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<ParagraphsObject, IWordParagraphs>(IID_IWordParagraphs),
        InterfaceEntryOf<ParagraphsObject, IWordParagraphs>(IID_IDispatch),
    };

    ParagraphsObject(WordDocumentObject* document, std::vector<LiveRange> units)
        : document_(document), units_(std::move(units)) {}

    STDMETHODIMP get_Count(LONG* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<LONG>(units_.size());
        return S_OK;
    }
    STDMETHODIMP Item(LONG index, IWordParagraph** item) override {
        if (!item) return E_POINTER;
        *item = nullptr;
        if (index < 1 || index > static_cast<LONG>(units_.size())) {
            return OfficeError(kNoSuchMember, L"The requested member of the collection does not exist.");
        }
        return CreateComInstance<ParagraphObject>(IID_IWordParagraph, reinterpret_cast<void**>(item), document_.Get(),
                                                  units_[static_cast<size_t>(index - 1)]);
    }
    STDMETHODIMP get_Application(IWordApplication** application) override {
        return Hand<IWordApplication>(document_->Owner(), application);
    }

private:
    ComPtr<WordDocumentObject> document_;
    std::vector<LiveRange> units_;
};

class SelectionObject : public ComObject<SelectionObject, TypeLibDispatch<IWordSelection>> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<SelectionObject, IWordSelection>(IID_IWordSelection),
        InterfaceEntryOf<SelectionObject, IWordSelection>(IID_IDispatch),
    };

    explicit SelectionObject(WordDocumentObject* document) : document_(document) {}

    STDMETHODIMP get_Text(BSTR* text) override {
        return GuardCom(L"Selection.Text", [&] {
            const LiveRange& span = document_->SelectionSpan();
            return ToBstr(document_->Text().Slice(span.start, span.end), text);
        });
    }
    STDMETHODIMP put_Text(BSTR text) override {
        return GuardCom(L"Selection.Text", [&] {
            LiveRange& span = document_->SelectionSpan();
            document_->Text().Replace(span.start, span.end, FromBstr(text), &span);
            document_->Changed();
            return S_OK;
        });
    }
    STDMETHODIMP get_Start(LONG* start) override {
        if (!start) return E_POINTER;
        *start = document_->SelectionSpan().start;
        return S_OK;
    }
    STDMETHODIMP put_Start(LONG start) override {
        LiveRange& span = document_->SelectionSpan();
        span.start = document_->Text().Clamp(start);
        if (span.end < span.start) span.end = span.start;
        document_->Changed();
        return S_OK;
    }
    STDMETHODIMP get_End(LONG* end) override {
        if (!end) return E_POINTER;
        *end = document_->SelectionSpan().end;
        return S_OK;
    }
    STDMETHODIMP put_End(LONG end) override {
        LiveRange& span = document_->SelectionSpan();
        span.end = document_->Text().Clamp(end);
        if (span.start > span.end) span.start = span.end;
        document_->Changed();
        return S_OK;
    }
    STDMETHODIMP get_Range(IWordRange** range) override {
        const LiveRange& span = document_->SelectionSpan();
        return document_->NewRange(span.start, span.end, range);
    }
    STDMETHODIMP get_Words(IWordRanges** words) override {
        const LiveRange& span = document_->SelectionSpan();
        return document_->NewRanges(Unit::Word, span.start, span.end, words);
    }
    STDMETHODIMP get_Sentences(IWordRanges** sentences) override {
        const LiveRange& span = document_->SelectionSpan();
        return document_->NewRanges(Unit::Sentence, span.start, span.end, sentences);
    }
    STDMETHODIMP get_Paragraphs(IWordParagraphs** paragraphs) override {
        const LiveRange& span = document_->SelectionSpan();
        return document_->NewParagraphs(span.start, span.end, paragraphs);
    }
    STDMETHODIMP get_Application(IWordApplication** application) override {
        return Hand<IWordApplication>(document_->Owner(), application);
    }

private:
    ComPtr<WordDocumentObject> document_;
};

class DocumentsObject : public ComObject<DocumentsObject, TypeLibDispatch<IWordDocuments>> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<DocumentsObject, IWordDocuments>(IID_IWordDocuments),
        InterfaceEntryOf<DocumentsObject, IWordDocuments>(IID_IDispatch),
    };

    explicit DocumentsObject(WordApplicationObject* application) : application_(application) {}

    STDMETHODIMP get_Count(LONG* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<LONG>(application_->Documents().size());
        return S_OK;
    }
    STDMETHODIMP Item(LONG index, IWordDocument** document) override {
        if (!document) return E_POINTER;
        *document = nullptr;
        const auto& documents = application_->Documents();
        if (index < 1 || index > static_cast<LONG>(documents.size())) {
            return OfficeError(kNoSuchMember, L"The requested member of the collection does not exist.");
        }
        return Hand<IWordDocument>(documents[static_cast<size_t>(index - 1)].Get(), document);
    }
    STDMETHODIMP get_Application(IWordApplication** application) override {
        return Hand<IWordApplication>(application_.Get(), application);
    }

private:
    ComPtr<WordApplicationObject> application_;
};

}  // namespace

void SetFailingMember(const std::wstring& member) { g_failingMember = member; }

HRESULT FailIfAsked(const wchar_t* member) {
    if (g_failingMember.empty() || g_failingMember != member) return S_OK;
    return OfficeError(kCommandFailed, L"Command failed");
}

// --- document ------------------------------------------------------------------------------------

WordDocumentObject::WordDocumentObject(WordApplicationObject* application, const std::wstring& name)
    : application_(application), name_(name) {
    text_.Track(&selection_);
}

WordDocumentObject::~WordDocumentObject() { text_.Untrack(&selection_); }

void WordDocumentObject::Changed() {
    if (view_) InvalidateRect(view_, nullptr, TRUE);
}

HRESULT WordDocumentObject::NewRange(long start, long end, IWordRange** range) {
    if (!range) return E_POINTER;
    return CreateComInstance<RangeObject>(IID_IWordRange, reinterpret_cast<void**>(range), this, start, end);
}

HRESULT WordDocumentObject::NewRanges(Unit unit, long start, long end, IWordRanges** ranges) {
    if (!ranges) return E_POINTER;
    *ranges = nullptr;
    return GuardCom(L"Words", [&] {
        return CreateComInstance<RangesObject>(IID_IWordRanges, reinterpret_cast<void**>(ranges), this,
                                               text_.Units(unit, start, end));
    });
}

HRESULT WordDocumentObject::NewParagraphs(long start, long end, IWordParagraphs** paragraphs) {
    if (!paragraphs) return E_POINTER;
    *paragraphs = nullptr;
    return GuardCom(L"Paragraphs", [&] {
        return CreateComInstance<ParagraphsObject>(IID_IWordParagraphs, reinterpret_cast<void**>(paragraphs), this,
                                                   text_.Units(Unit::Paragraph, start, end));
    });
}

STDMETHODIMP WordDocumentObject::get_Name(BSTR* name) {
    return GuardCom(L"Document.Name", [&] { return ToBstr(name_, name); });
}

STDMETHODIMP WordDocumentObject::get_Content(IWordRange** range) { return NewRange(0, text_.Length(), range); }

STDMETHODIMP WordDocumentObject::Range(VARIANT* start, VARIANT* end, IWordRange** range) {
    return NewRange(OptionalLong(start, 0), OptionalLong(end, text_.Length()), range);
}

STDMETHODIMP WordDocumentObject::get_Words(IWordRanges** words) {
    return NewRanges(Unit::Word, 0, text_.Length(), words);
}

STDMETHODIMP WordDocumentObject::get_Sentences(IWordRanges** sentences) {
    return NewRanges(Unit::Sentence, 0, text_.Length(), sentences);
}

STDMETHODIMP WordDocumentObject::get_Paragraphs(IWordParagraphs** paragraphs) {
    return NewParagraphs(0, text_.Length(), paragraphs);
}

STDMETHODIMP WordDocumentObject::get_Application(IWordApplication** application) {
    return Hand<IWordApplication>(application_.Get(), application);
}

// --- application ---------------------------------------------------------------------------------

WordApplicationObject::WordApplicationObject(const std::wstring& version) : version_(version) {}

WordDocumentObject* WordApplicationObject::AddDocument(const std::wstring& name) {
    ComPtr<WordDocumentObject> document;
    if (FAILED(CreateComInstance<WordDocumentObject>(IID_IWordDocument, document.OutVoid(), this, name))) {
        return nullptr;
    }
    documents_.push_back(document);
    active_ = document.Get();
    return active_;
}

void WordApplicationObject::RemoveDocument(WordDocumentObject* document) {
    for (auto it = documents_.begin(); it != documents_.end(); ++it) {
        if (it->Get() != document) continue;
        ComPtr<WordDocumentObject> closing = *it;
        documents_.erase(it);
        if (active_ == document) active_ = documents_.empty() ? nullptr : documents_.back().Get();
        closing->Close();
        return;
    }
}

void WordApplicationObject::Activate(WordDocumentObject* document) { active_ = document; }

WordDocumentObject* WordApplicationObject::Active() const { return active_; }

STDMETHODIMP WordApplicationObject::get_Name(BSTR* name) {
    return GuardCom(L"Application.Name", [&] { return ToBstr(u"Microsoft Word", name); });
}

STDMETHODIMP WordApplicationObject::get_ActiveDocument(IWordDocument** document) {
    if (!document) return E_POINTER;
    *document = nullptr;
    const HRESULT failed = FailIfAsked(L"Application.ActiveDocument");
    if (FAILED(failed)) return failed;
    if (!active_) return OfficeError(kNoDocument, L"This command is not available because no document is open.");
    return Hand<IWordDocument>(active_, document);
}

STDMETHODIMP WordApplicationObject::get_Documents(IWordDocuments** documents) {
    if (!documents) return E_POINTER;
    return CreateComInstance<DocumentsObject>(IID_IWordDocuments, reinterpret_cast<void**>(documents), this);
}

STDMETHODIMP WordApplicationObject::get_Selection(IWordSelection** selection) {
    if (!selection) return E_POINTER;
    *selection = nullptr;
    const HRESULT failed = FailIfAsked(L"Application.Selection");
    if (FAILED(failed)) return failed;
    if (!active_) return OfficeError(kNoDocument, L"This command is not available because no document is open.");
    return CreateComInstance<SelectionObject>(IID_IWordSelection, reinterpret_cast<void**>(selection), active_);
}

STDMETHODIMP WordApplicationObject::get_Version(BSTR* version) {
    return GuardCom(L"Application.Version",
                    [&] { return ToBstr(version_, version); });
}

STDMETHODIMP WordApplicationObject::get_Application(IWordApplication** application) {
    return Hand<IWordApplication>(this, application);
}

}  // namespace pl::officedouble
