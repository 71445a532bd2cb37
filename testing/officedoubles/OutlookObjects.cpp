#include "testing/officedoubles/OutlookObjects.h"

#include <olectl.h>

#include "common/framework/Guard.h"
#include "common/framework/Window.h"
#include "testing/officedoubles/Automation.h"

namespace pl::officedouble {

namespace {

constexpr LONG kClassMail = 43;              // olMail
constexpr LONG kClassMeetingRequest = 53;    // olMeetingRequest
constexpr LONG kSaveModeDiscard = 1;         // olDiscard

bool g_inspectorsAnswerOleWindow = true;

template <class Interface, class Object>
HRESULT Hand(Object* object, Interface** out) {
    if (!out) return E_POINTER;
    *out = object;
    if (object) object->AddRef();
    return S_OK;
}

// Outlook's plain-text body: the paragraphs of the Word editor with Windows line ends.
std::u16string BodyOf(const WordText& text) {
    std::u16string body;
    const std::u16string& all = text.Text();
    for (size_t i = 0; i + 1 < all.size(); ++i) {  // the document's own last mark is no line of the body
        if (all[i] == u'\r') {
            body += u"\r\n";
        } else {
            body += all[i];
        }
    }
    return body;
}

std::u16string DocumentTextOf(const std::u16string& body) {
    std::u16string text;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == u'\r' && i + 1 < body.size() && body[i + 1] == u'\n') continue;
        text += body[i] == u'\n' ? u'\r' : body[i];
    }
    return text;
}

}  // namespace

// --- the compose window --------------------------------------------------------------------------

class ComposeWindow : public WindowBase {
public:
    explicit ComposeWindow(InspectorObject* inspector) : inspector_(inspector) {}
    HWND Open(const std::wstring& caption, WordDocumentObject* document);
    HWND Editor() const { return view_.Handle(); }

protected:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    InspectorObject* inspector_;
    DocumentView view_;
};

// --- items ---------------------------------------------------------------------------------------

class MailItemObject : public ComObject<MailItemObject, TypeLibDispatch<IOutlookMailItem>> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<MailItemObject, IOutlookMailItem>(IID_IOutlookMailItem),
        InterfaceEntryOf<MailItemObject, IOutlookMailItem>(IID_IDispatch),
    };

    MailItemObject(OutlookApplicationObject* application, InspectorObject* inspector, WordDocumentObject* document,
                   const std::wstring& subject)
        : application_(application), inspector_(inspector), document_(document), subject_(subject) {}

    void Forget() { inspector_ = nullptr; }
    const std::wstring& SubjectText() const { return subject_; }

    STDMETHODIMP get_Subject(BSTR* subject) override { return ToBstr(subject_, subject); }
    STDMETHODIMP put_Subject(BSTR subject) override;
    STDMETHODIMP get_Body(BSTR* body) override {
        return GuardCom(L"MailItem.Body", [&] { return ToBstr(BodyOf(document_->Text()), body); });
    }
    STDMETHODIMP put_Body(BSTR body) override {
        return GuardCom(L"MailItem.Body", [&] {
            document_->Text().Reset(DocumentTextOf(FromBstr(body)));
            document_->Changed();
            return S_OK;
        });
    }
    STDMETHODIMP get_To(BSTR* to) override { return ToBstr(to_, to); }
    STDMETHODIMP put_To(BSTR to) override {
        to_ = BstrText(to);
        return S_OK;
    }
    STDMETHODIMP get_GetInspector(IOutlookInspector** inspector) override;
    STDMETHODIMP Send() override;
    STDMETHODIMP get_Class(LONG* objectClass) override {
        if (!objectClass) return E_POINTER;
        *objectClass = kClassMail;
        return S_OK;
    }
    STDMETHODIMP get_Application(IOutlookApplication** application) override {
        return Hand<IOutlookApplication>(application_, application);
    }

private:
    static std::wstring BstrText(BSTR text) { return text ? std::wstring(text, SysStringLen(text)) : std::wstring(); }

    OutlookApplicationObject* application_;  // lives as long as the process
    InspectorObject* inspector_;             // null once the inspector closed
    ComPtr<WordDocumentObject> document_;
    std::wstring subject_, to_;
};

// A meeting request: an item that is no mail, which the check on send lets go unchecked.
class MeetingItemObject : public ComObject<MeetingItemObject, TypeLibDispatch<IOutlookMeetingItem>> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<MeetingItemObject, IOutlookMeetingItem>(IID_IOutlookMeetingItem),
        InterfaceEntryOf<MeetingItemObject, IOutlookMeetingItem>(IID_IDispatch),
    };

    MeetingItemObject(OutlookApplicationObject* application, InspectorObject* inspector, const std::wstring& subject)
        : application_(application), inspector_(inspector), subject_(subject) {}

    void Forget() { inspector_ = nullptr; }

    STDMETHODIMP get_Subject(BSTR* subject) override { return ToBstr(subject_, subject); }
    STDMETHODIMP get_GetInspector(IOutlookInspector** inspector) override;
    STDMETHODIMP Send() override;
    STDMETHODIMP get_Class(LONG* objectClass) override {
        if (!objectClass) return E_POINTER;
        *objectClass = kClassMeetingRequest;
        return S_OK;
    }

private:
    OutlookApplicationObject* application_;
    InspectorObject* inspector_;
    std::wstring subject_;
};

// --- inspectors ----------------------------------------------------------------------------------

class InspectorObject
    : public ComObject<InspectorObject, TypeLibDispatch<IOutlookInspector>, IOleWindow, IConnectionPointContainer> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<InspectorObject, IOutlookInspector>(IID_IOutlookInspector),
        InterfaceEntryOf<InspectorObject, IOutlookInspector>(IID_IDispatch),
        InterfaceEntryOf<InspectorObject, IOleWindow>(IID_IOleWindow),
        InterfaceEntryOf<InspectorObject, IConnectionPointContainer>(IID_IConnectionPointContainer),
    };

    InspectorObject(OutlookApplicationObject* application, const std::wstring& subject, bool meeting)
        : application_(application), events_(DIID_OutlookInspectorEvents), window_(this) {
        document_ = ComPtr<WordDocumentObject>(application->Word()->AddDocument(L"Message"));
        if (meeting) {
            meeting_ = new MeetingItemObject(application, this, subject);
            item_ = ComPtr<IDispatch>(static_cast<IOutlookMeetingItem*>(meeting_));
        } else {
            mail_ = new MailItemObject(application, this, document_.Get(), subject);
            item_ = ComPtr<IDispatch>(static_cast<IOutlookMailItem*>(mail_));
        }
        caption_ = CaptionFor(subject);
    }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!g_inspectorsAnswerOleWindow && IsEqualIID(iid, IID_IOleWindow)) {
            if (out) *out = nullptr;
            return E_NOINTERFACE;
        }
        return ComObject::QueryInterface(iid, out);
    }

    static std::wstring CaptionFor(const std::wstring& subject) {
        return (subject.empty() ? std::wstring(L"Untitled") : subject) + L" - Message (HTML)";
    }

    bool Open() { return window_.Open(caption_, document_.Get()) != nullptr; }
    // The compose window came to the front: this inspector and its document are the active ones.
    void Activated() {
        application_->Activated(this);
        application_->Word()->Activate(document_.Get());
    }
    WordDocumentObject* Document() const { return document_.Get(); }
    IDispatch* Item() const { return item_.Get(); }
    bool IsOpen() const { return open_; }
    void SetCaption(const std::wstring& subject) {
        caption_ = CaptionFor(subject);
        if (window_.Handle()) SetWindowTextW(window_.Handle(), caption_.c_str());
    }

    // Closes the inspector: Close runs on its sinks, then it leaves the collection and its window goes.
    void CloseInspector() {
        if (!open_) return;
        open_ = false;
        ComPtr<InspectorObject> keep(this);
        events_.Fire(kDispidInspectorClose, nullptr, 0);
        if (mail_) mail_->Forget();
        if (meeting_) meeting_->Forget();
        application_->Closed(this);
        application_->Word()->RemoveDocument(document_.Get());
        window_.Destroy();
    }

    STDMETHODIMP get_Caption(BSTR* caption) override { return ToBstr(caption_, caption); }
    STDMETHODIMP get_CurrentItem(IDispatch** item) override { return item_.CopyTo(item); }
    STDMETHODIMP get_WordEditor(IDispatch** editor) override {
        if (!editor) return E_POINTER;
        *editor = nullptr;
        const HRESULT failed = FailIfAsked(L"Inspector.WordEditor");
        if (FAILED(failed)) return failed;
        return Hand<IDispatch>(static_cast<IWordDocument*>(document_.Get()), editor);
    }
    STDMETHODIMP Close(LONG) override {
        return GuardCom(L"Inspector.Close", [&] {
            CloseInspector();
            return S_OK;
        });
    }
    STDMETHODIMP get_Application(IOutlookApplication** application) override {
        return Hand<IOutlookApplication>(application_, application);
    }

    STDMETHODIMP GetWindow(HWND* window) override {
        if (!window) return E_POINTER;
        *window = window_.Handle();
        return *window ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) override {
        if (points) *points = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
        EventSinks* lists[] = {&events_};
        return GuardCom(L"Inspector.FindConnectionPoint", [&] { return FindConnectionPointIn(this, lists, 1, iid, point); });
    }

private:
    OutlookApplicationObject* application_;
    EventSinks events_;
    ComPtr<WordDocumentObject> document_;
    ComPtr<IDispatch> item_;
    MailItemObject* mail_ = nullptr;        // held through item_
    MeetingItemObject* meeting_ = nullptr;  // held through item_
    std::wstring caption_;
    ComposeWindow window_;
    bool open_ = true;
};

class InspectorsObject
    : public ComObject<InspectorsObject, TypeLibDispatch<IOutlookInspectors>, IConnectionPointContainer> {
public:
    static constexpr InterfaceEntry kInterfaces[] = {
        InterfaceEntryOf<InspectorsObject, IOutlookInspectors>(IID_IOutlookInspectors),
        InterfaceEntryOf<InspectorsObject, IOutlookInspectors>(IID_IDispatch),
        InterfaceEntryOf<InspectorsObject, IConnectionPointContainer>(IID_IConnectionPointContainer),
    };

    explicit InspectorsObject(OutlookApplicationObject* application)
        : application_(application), events_(DIID_OutlookInspectorsEvents) {}

    void Add(InspectorObject* inspector) {
        open_.push_back(ComPtr<InspectorObject>(inspector));
        VARIANT argument;
        VariantInit(&argument);
        V_VT(&argument) = VT_DISPATCH;
        V_DISPATCH(&argument) = static_cast<IOutlookInspector*>(inspector);
        events_.Fire(kDispidNewInspector, &argument, 1);
    }
    void Remove(InspectorObject* inspector) {
        for (auto it = open_.begin(); it != open_.end(); ++it) {
            if (it->Get() == inspector) {
                open_.erase(it);
                return;
            }
        }
    }
    const std::vector<ComPtr<InspectorObject>>& Open() const { return open_; }

    STDMETHODIMP get_Count(LONG* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<LONG>(open_.size());
        return S_OK;
    }
    STDMETHODIMP Item(LONG index, IOutlookInspector** inspector) override {
        if (!inspector) return E_POINTER;
        *inspector = nullptr;
        if (index < 1 || index > static_cast<LONG>(open_.size())) {
            return OfficeError(DISP_E_BADINDEX, L"Array index out of bounds.");
        }
        return Hand<IOutlookInspector>(open_[static_cast<size_t>(index - 1)].Get(), inspector);
    }
    STDMETHODIMP get_Application(IOutlookApplication** application) override {
        return Hand<IOutlookApplication>(application_, application);
    }
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) override {
        if (points) *points = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
        EventSinks* lists[] = {&events_};
        return GuardCom(L"Inspectors.FindConnectionPoint",
                        [&] { return FindConnectionPointIn(this, lists, 1, iid, point); });
    }

private:
    OutlookApplicationObject* application_;
    EventSinks events_;
    std::vector<ComPtr<InspectorObject>> open_;
};

// --- members that need the inspector ------------------------------------------------------------

STDMETHODIMP MailItemObject::put_Subject(BSTR subject) {
    return GuardCom(L"MailItem.Subject", [&] {
        subject_ = BstrText(subject);
        if (inspector_) inspector_->SetCaption(subject_);
        return S_OK;
    });
}

STDMETHODIMP MailItemObject::get_GetInspector(IOutlookInspector** inspector) {
    return Hand<IOutlookInspector>(inspector_, inspector);
}

STDMETHODIMP MailItemObject::Send() {
    return GuardCom(L"MailItem.Send", [&] {
        if (!inspector_) return OfficeError(E_FAIL, L"The item has been moved or deleted.");
        application_->Send(inspector_);
        return S_OK;
    });
}

STDMETHODIMP MeetingItemObject::get_GetInspector(IOutlookInspector** inspector) {
    return Hand<IOutlookInspector>(inspector_, inspector);
}

STDMETHODIMP MeetingItemObject::Send() {
    return GuardCom(L"MeetingItem.Send", [&] {
        if (!inspector_) return OfficeError(E_FAIL, L"The item has been moved or deleted.");
        application_->Send(inspector_);
        return S_OK;
    });
}

HWND ComposeWindow::Open(const std::wstring& caption, WordDocumentObject* document) {
    RECT place = {80, 60, 680, 500};
    HWND window = Create(kOutlookWindowClass, caption.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, nullptr, &place);
    if (window && !view_.Open(window, document)) {
        Destroy();
        return nullptr;
    }
    // The window was activated before its editor existed: the focus goes there now, as Outlook's would.
    if (GetActiveWindow() == window) SetFocus(view_.Handle());
    return window;
}

bool ComposeWindow::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_SIZE:
        view_.FitParent();
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            inspector_->Activated();
            if (view_.Handle()) SetFocus(view_.Handle());
            result = 0;
            return true;
        }
        break;
    case WM_CLOSE:
        inspector_->CloseInspector();
        result = 0;
        return true;
    default:
        break;
    }
    return WindowBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// --- application ---------------------------------------------------------------------------------

void SetInspectorsAnswerOleWindow(bool answer) { g_inspectorsAnswerOleWindow = answer; }

OutlookApplicationObject::OutlookApplicationObject(const std::wstring& version)
    : version_(version), events_(DIID_OutlookApplicationEvents) {}

OutlookApplicationObject::~OutlookApplicationObject() = default;

HRESULT OutlookApplicationObject::FinalConstruct() {
    // Outlook's Word editor is the Word of the same major version.
    const std::wstring wordVersion = version_.substr(0, version_.find(L'.')) + L".0";
    HRESULT hr = CreateComInstance<WordApplicationObject>(IID_IWordApplication, word_.OutVoid(), wordVersion);
    if (FAILED(hr)) return hr;
    return CreateComInstance<InspectorsObject>(IID_IOutlookInspectors, inspectors_.OutVoid(), this);
}

InspectorObject* OutlookApplicationObject::Compose(const std::wstring& subject, const std::wstring& body, bool meeting) {
    ComPtr<InspectorObject> inspector;
    if (FAILED(CreateComInstance<InspectorObject>(IID_IOutlookInspector, inspector.OutVoid(), this, subject, meeting))) {
        return nullptr;
    }
    inspector->Document()->Text().Reset(DocumentTextOf(std::u16string(body.begin(), body.end())));
    if (!inspector->Open()) return nullptr;
    active_ = inspector.Get();
    word_->Activate(inspector->Document());
    ++composed_;
    inspectors_->Add(inspector.Get());
    return inspector.Get();
}

SendOutcome OutlookApplicationObject::Send(InspectorObject* inspector) {
    if (!inspector || !inspector->IsOpen()) return SendOutcome::NoInspector;
    ComPtr<InspectorObject> keep(inspector);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT arguments[2];
    VariantInit(&arguments[0]);
    VariantInit(&arguments[1]);
    V_VT(&arguments[0]) = VT_BOOL | VT_BYREF;
    V_BOOLREF(&arguments[0]) = &cancel;
    V_VT(&arguments[1]) = VT_DISPATCH;
    V_DISPATCH(&arguments[1]) = inspector->Item();
    events_.Fire(kDispidItemSend, arguments, 2);
    if (cancel != VARIANT_FALSE) return SendOutcome::Cancelled;
    inspector->CloseInspector();
    return SendOutcome::Sent;
}

void OutlookApplicationObject::Quit() {
    events_.Fire(kDispidQuit, nullptr, 0);
    const std::vector<ComPtr<InspectorObject>> open = inspectors_->Open();
    for (const auto& inspector : open) inspector->CloseInspector();
}

WordDocumentObject* OutlookApplicationObject::ActiveDocument() const {
    return active_ ? active_->Document() : nullptr;
}

long OutlookApplicationObject::InspectorCount() const { return static_cast<long>(inspectors_->Open().size()); }

void OutlookApplicationObject::Closed(InspectorObject* inspector) {
    inspectors_->Remove(inspector);
    if (active_ == inspector) active_ = inspectors_->Open().empty() ? nullptr : inspectors_->Open().back().Get();
}

STDMETHODIMP OutlookApplicationObject::get_Name(BSTR* name) { return ToBstr(std::wstring(L"Outlook"), name); }

STDMETHODIMP OutlookApplicationObject::get_Inspectors(IOutlookInspectors** inspectors) {
    return Hand<IOutlookInspectors>(inspectors_.Get(), inspectors);
}

STDMETHODIMP OutlookApplicationObject::ActiveInspector(IOutlookInspector** inspector) {
    return Hand<IOutlookInspector>(active_, inspector);
}

STDMETHODIMP OutlookApplicationObject::get_Version(BSTR* version) { return ToBstr(version_, version); }

STDMETHODIMP OutlookApplicationObject::get_Application(IOutlookApplication** application) {
    return Hand<IOutlookApplication>(this, application);
}

STDMETHODIMP OutlookApplicationObject::EnumConnectionPoints(IEnumConnectionPoints** points) {
    if (points) *points = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP OutlookApplicationObject::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
    EventSinks* lists[] = {&events_};
    return GuardCom(L"Application.FindConnectionPoint", [&] { return FindConnectionPointIn(this, lists, 1, iid, point); });
}

}  // namespace pl::officedouble
