#include "hook/outlook/CheckEmailTextDlg.h"

#include <mshtml.h>

#include "common/core/ManagerPackets.h"
#include "common/framework/ComHolders.h"
#include "common/framework/Guard.h"
#include "common/services/IniSettings.h"
#include "common/services/Log.h"
#include "common/services/Paths.h"
#include "common/services/Registry.h"
#include "common/win/ScopedHandles.h"
#include "common/win/WideText.h"
#include "common/wire/CopyDataSender.h"
#include "common/wire/WireHandle.h"
#include "common/wire/WireProtocol.h"
#include "hook/HookProcess.h"
#include "hook/outlook/core/MailCheckRules.h"

namespace pl {

namespace {

const UINT_PTR kWaitTimer = 1;
const UINT kWaitTickMs = 400;
// The maker's web server: the manager asks only its own configured server's summary page, so this
// names the page more than the host.
const char16_t kMakerWebServer[] = u"http://www.penlark.com";
// The request goes to the resident program in its own process: bounded, a hung manager must not
// freeze the user's Outlook.
const UINT kRequestSendTimeoutMs = 5000;

const wchar_t kReEnableHint[] =
    L"To re-enable Penlark Email Check, right-click the Penlark tray icon, go to \u2018Settings\u2019, and select "
    L"\u2018Enable Penlark Email\u2019 Check.";

void CenterInWorkArea(HWND dialog, HWND owner) {
    RECT box = {};
    GetWindowRect(dialog, &box);
    const int width = box.right - box.left, height = box.bottom - box.top;
    HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    RECT area = {};
    HMONITOR monitor = MonitorFromWindow(top ? top : dialog, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (monitor && GetMonitorInfoW(monitor, &info)) {
        area = info.rcWork;
    } else {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    }
    RECT centre = area;
    if (top && IsWindowVisible(top) && !IsIconic(top)) GetWindowRect(top, &centre);
    int x = centre.left + (centre.right - centre.left - width) / 2;
    int y = centre.top + (centre.bottom - centre.top - height) / 2;
    if (x + width > area.right) x = area.right - width;
    if (y + height > area.bottom) y = area.bottom - height;
    if (x < area.left) x = area.left;
    if (y < area.top) y = area.top;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// FF FE, the UTF-16LE text and its 0 unit.
void WriteAnswerFile(const std::wstring& answer) {
    const std::wstring folder = GetUserDataFolder();
    if (folder.empty()) return;
    const std::wstring path = folder + L"LastShowCorrections.html";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const unsigned char mark[2] = {0xFF, 0xFE};
    DWORD written = 0;
    WriteFile(file, mark, 2, &written, nullptr);
    const std::u16string text = ToU16(answer);
    WriteFile(file, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

CheckEmailTextDlg::~CheckEmailTextDlg() { Reset(); }

INT_PTR CheckEmailTextDlg::Run(HWND owner, const std::wstring& subject, const std::wstring& text) {
    subject_ = subject;
    text_ = text;
    dots_ = 0;
    showCorrections_ = false;
    failed_ = false;
    const INT_PTR result = DialogBoxParamW(HookModule(), MAKEINTRESOURCEW(kEmailDialogTemplate), owner,
                                           &CheckEmailTextDlg::DialogProcedure, reinterpret_cast<LPARAM>(this));
    window_ = nullptr;
    if (result == -1 || result == 0) {
        LogMessage(LogError, LogHook, L"The e-mail check dialog could not be shown (error %u)", GetLastError());
        failed_ = true;
        return IDOK;
    }
    return result;
}

void CheckEmailTextDlg::Reset() {
    if (html_) {
        html_->Destroy();
        html_.Reset();
    }
    if (window_ && IsWindow(window_)) {
        KillTimer(window_, kWaitTimer);
        EndDialog(window_, IDCANCEL);
    }
    showCorrections_ = false;
    dots_ = 0;
    if (brush_) {
        DeleteObject(brush_);
        brush_ = nullptr;
    }
}

INT_PTR CALLBACK CheckEmailTextDlg::DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return GuardCall(L"CheckEmailTextDlg", static_cast<INT_PTR>(FALSE), [&]() -> INT_PTR {
        CheckEmailTextDlg* self = nullptr;
        if (message == WM_INITDIALOG) {
            self = reinterpret_cast<CheckEmailTextDlg*>(lParam);
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            self->window_ = dialog;
        } else {
            self = reinterpret_cast<CheckEmailTextDlg*>(GetWindowLongPtrW(dialog, DWLP_USER));
        }
        if (!self || self->window_ != dialog) return FALSE;
        return self->Handle(message, wParam, lParam);
    });
}

INT_PTR CheckEmailTextDlg::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) != 0) return FALSE;
        switch (LOWORD(wParam)) {
        case IDOK:
            EndDialog(window_, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(window_, IDCANCEL);
            return TRUE;
        case kEmailShowCorrections:
            showCorrections_ = true;
            EndDialog(window_, IDCANCEL);
            return TRUE;
        case kEmailDoNotShowAgain:
            OnDoNotShowAgain();
            return TRUE;
        default:
            return FALSE;
        }
    case WM_TIMER:
        if (wParam != kWaitTimer) return FALSE;
        OnWaitTimer();
        return TRUE;
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (!data || data->dwData != wire::emaildialog::PLCD_EMAIL_CHECK_RESULT) return FALSE;
        OnAsyncPostDone(*data);
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, 1);
        return TRUE;
    }
    case WM_CTLCOLORDLG:
        return reinterpret_cast<INT_PTR>(brush_ ? brush_ : GetSysColorBrush(COLOR_BTNFACE));
    case WM_CTLCOLORSTATIC:
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<INT_PTR>(GetStockObject(HOLLOW_BRUSH));
    case WM_DESTROY:
        KillTimer(window_, kWaitTimer);
        if (html_) {
            html_->Destroy();
            html_.Reset();
        }
        return FALSE;
    default:
        return FALSE;
    }
}

void CheckEmailTextDlg::OnInitDialog() {
    CenterInWorkArea(window_, GetWindow(window_, GW_OWNER));
    SetWindowTextW(window_, ToWide(mailcheck::DialogCaption(ToU16(subject_))).c_str());
    SetTimer(window_, kWaitTimer, kWaitTickMs, nullptr);
    ShowPage(ToWide(mailcheck::WaitPage()));
    if (!brush_) brush_ = CreateSolidBrush(RGB(236, 233, 216));
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    PostEmailCheck(text_);
}

void CheckEmailTextDlg::ShowPage(const std::wstring& html) {
    HWND area = GetDlgItem(window_, kEmailBrowserArea);
    if (!area) return;
    RECT rect = {};
    GetClientRect(area, &rect);
    if (!html_ && FAILED(CreateComInstance<HTMLWindow>(IID_IOleClientSite, reinterpret_cast<void**>(html_.Out())))) {
        return;
    }
    html_->ShowHtml(area, rect, html);
}

void CheckEmailTextDlg::OnWaitTimer() {
    dots_ = mailcheck::NextDotCount(dots_);
    if (!html_) return;
    ComPtr<IDispatch> document = html_->GetDocument();
    ComPtr<IHTMLDocument3> document3;
    if (!document || FAILED(document->QueryInterface(IID_IHTMLDocument3, document3.OutVoid()))) return;
    Bstr id(L"waitMsg");
    ComPtr<IHTMLElement> element;
    if (FAILED(document3->getElementById(id.Get(), element.Out())) || !element) return;
    Bstr text(ToWide(mailcheck::WaitMessage(dots_)));
    element->put_innerText(text.Get());
}

void CheckEmailTextDlg::OnDoNotShowAgain() {
    const bool ticked = SendDlgItemMessageW(window_, kEmailDoNotShowAgain, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (ticked && hintDue_) {
        hintDue_ = false;
        MessageBoxW(nullptr, kReEnableHint, L"Penlark", MB_OK | MB_TOPMOST | MB_ICONINFORMATION);
    }
    // Through the broker in protected mode; into an existing key otherwise (a missing key stays missing).
    StoreRegistryDword(HKEY_CURRENT_USER, kProductKey, L"OutlookCheckOnSend", ticked ? 0 : 1);
}

void CheckEmailTextDlg::PostEmailCheck(const std::wstring& text) {
    std::wstring userId;
    ReadUserId(userId);
    EmailCheckRequest request;
    request.senderBitness = sizeof(void*) == 8 ? 64 : 32;
    request.replyWindow = HandleToWire(window_);
    request.requestName = u"OutlookMail";
    request.timeoutMs = CIniSettings().GetConnectTimeout();
    request.url = mailcheck::SummaryUrl(kMakerWebServer, ToU16(userId), ToU16(text));
    HWND manager = FindResidentWindow();
    if (!manager) {
        LogMessage(LogWarning, LogHook, L"CheckEmailTextDlg: no manager window, the summary cannot be asked for");
        return;
    }
    const CopyDataReply sent = SendCopyData(manager, window_, wire::manager::PLCD_EMAIL_CHECK_REQUEST,
                                            BuildEmailCheckRequest(request), kRequestSendTimeoutMs);
    if (!sent.delivered) {
        LogMessage(LogWarning, LogHook, L"CheckEmailTextDlg: the manager did not take the summary request");
    }
}

void CheckEmailTextDlg::OnAsyncPostDone(const COPYDATASTRUCT& data) {
    EmailCheckResult result;
    if (!data.lpData || !ReadEmailCheckResult(data.lpData, data.cbData, result)) {
        result.result = -1;  // too short for its two fields: a communication error with no answer
        result.answer.clear();
    }
    const std::wstring answer = ToWide(result.answer);
    if (result.result != 0) {
        LogMessage(LogError, LogHook, L"CheckEmailTextDlg::OnAsyncPostDone failed with communication error #%d",
                   static_cast<int>(result.result));
    } else {
        if (!answer.empty()) {
            LogMessage(LogDebug, LogHook, L"CheckEmailTextDlg::OnAsyncPostDone:  server responses with %d bytes ('%s')",
                       static_cast<int>(answer.size()), answer.c_str());
            WriteAnswerFile(answer);
        } else {
            LogMessage(LogError, LogHook, L"Empty server response for CheckOutlookEmail request!");
        }
        HWND showCorrections = GetDlgItem(window_, kEmailShowCorrections);
        EnableWindow(showCorrections, TRUE);
        SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(showCorrections), TRUE);
        ShowWindow(GetDlgItem(window_, kEmailNotRecommended), SW_HIDE);
    }
    KillTimer(window_, kWaitTimer);
    const std::wstring page = answer.empty() ? ToWide(mailcheck::NoResponsePage()) : answer;
    LogMessage(LogDebug, LogHook, L"CheckEmailTextDlg::OnAsyncPostDone: Injecting html of size %d ('%s')",
               static_cast<int>(page.size()), page.c_str());
    ShowPage(page);
}

}  // namespace pl
