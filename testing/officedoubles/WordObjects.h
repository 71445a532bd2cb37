#pragma once
// The Word double's object model: the application, its documents, the selection, ranges and their
// collections, served through IDispatch from the doubles' type library. Word itself (winword.exe) and
// Outlook's Word editor (outlook.exe) are both built from these classes. Every object lives on the
// process's user-interface thread, as Office's objects do.

#include <windows.h>

#include <string>
#include <vector>

#include "OfficeDouble.h"
#include "common/framework/ComObject.h"
#include "common/framework/ComPtr.h"
#include "common/framework/TypeLibDispatch.h"
#include "testing/officedoubles/core/WordText.h"

namespace pl::officedouble {

// A member a test asked to fail (through the control channel) answers Word's "command failed" error
// with a description, as Word rejects a change it cannot make.
void SetFailingMember(const std::wstring& member);
HRESULT FailIfAsked(const wchar_t* member);

class WordApplicationObject;

class WordDocumentObject : public ComObject<WordDocumentObject, TypeLibDispatch<IWordDocument>> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<WordDocumentObject, IWordDocument>(IID_IWordDocument),
        InterfaceEntryOf<WordDocumentObject, IWordDocument>(IID_IDispatch),
    };

    WordDocumentObject(WordApplicationObject* application, const std::wstring& name);
    ~WordDocumentObject() override;

    WordText& Text() { return text_; }
    LiveRange& SelectionSpan() { return selection_; }
    WordApplicationObject* Owner() { return application_.Get(); }
    // The window that paints the document: repainted after every change.
    void SetView(HWND view) { view_ = view; }
    void Changed();
    // Forgets the application (which holds this document): called when the document closes.
    void Close() { application_ = nullptr; }

    HRESULT NewRange(long start, long end, IWordRange** range);
    HRESULT NewRanges(Unit unit, long start, long end, IWordRanges** ranges);
    HRESULT NewParagraphs(long start, long end, IWordParagraphs** paragraphs);

    STDMETHODIMP get_Name(BSTR* name) override;
    STDMETHODIMP get_Content(IWordRange** range) override;
    STDMETHODIMP Range(VARIANT* start, VARIANT* end, IWordRange** range) override;
    STDMETHODIMP get_Words(IWordRanges** words) override;
    STDMETHODIMP get_Sentences(IWordRanges** sentences) override;
    STDMETHODIMP get_Paragraphs(IWordParagraphs** paragraphs) override;
    STDMETHODIMP get_Application(IWordApplication** application) override;

private:
    ComPtr<WordApplicationObject> application_;
    std::wstring name_;
    WordText text_;
    LiveRange selection_;
    HWND view_ = nullptr;
};

class WordApplicationObject : public ComObject<WordApplicationObject, TypeLibDispatch<IWordApplication>> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<WordApplicationObject, IWordApplication>(IID_IWordApplication),
        InterfaceEntryOf<WordApplicationObject, IWordApplication>(IID_IDispatch),
    };

    explicit WordApplicationObject(const std::wstring& version);

    // Opens a new document, which becomes the active one.
    WordDocumentObject* AddDocument(const std::wstring& name);
    void RemoveDocument(WordDocumentObject* document);
    void Activate(WordDocumentObject* document);
    WordDocumentObject* Active() const;  // null without documents

    STDMETHODIMP get_Name(BSTR* name) override;
    STDMETHODIMP get_ActiveDocument(IWordDocument** document) override;
    STDMETHODIMP get_Documents(IWordDocuments** documents) override;
    STDMETHODIMP get_Selection(IWordSelection** selection) override;
    STDMETHODIMP get_Version(BSTR* version) override;
    STDMETHODIMP get_Application(IWordApplication** application) override;

    const std::vector<ComPtr<WordDocumentObject>>& Documents() const { return documents_; }

private:
    std::wstring version_;
    std::vector<ComPtr<WordDocumentObject>> documents_;
    WordDocumentObject* active_ = nullptr;
};

}  // namespace pl::officedouble
