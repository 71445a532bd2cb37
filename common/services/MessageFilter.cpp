#include "common/services/MessageFilter.h"

namespace pl {
namespace {

const DWORD kMessageFilterAdd = 1;  // MSGFLT_ADD

ChangeWindowMessageFilterFn LookUpSystemFilter() {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) return nullptr;
    return reinterpret_cast<ChangeWindowMessageFilterFn>(
        reinterpret_cast<void*>(GetProcAddress(user32, "ChangeWindowMessageFilter")));
}

MessageFilterLookup volatile g_lookup = nullptr;

}  // namespace

bool AdmitMessagesFromLowerIntegrity(std::initializer_list<UINT> messages) {
    const MessageFilterLookup lookup = g_lookup;
    const ChangeWindowMessageFilterFn change = lookup ? lookup() : LookUpSystemFilter();
    if (change == nullptr) return true;
    bool admitted = true;
    for (UINT message : messages) {
        if (!change(message, kMessageFilterAdd)) admitted = false;
    }
    return admitted;
}

MessageFilterLookup SetMessageFilterLookupForTesting(MessageFilterLookup lookup) {
    void* previous = InterlockedExchangePointer(reinterpret_cast<void* volatile*>(&g_lookup),
                                                reinterpret_cast<void*>(lookup));
    return previous ? reinterpret_cast<MessageFilterLookup>(previous) : &LookUpSystemFilter;
}

}  // namespace pl
