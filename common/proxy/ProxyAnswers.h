#pragma once
// What the proxy windows answer, and how an answer is read: 1 for a request taken, or an HRESULT (a
// refusal such as E_ABORT) carried in the LRESULT. An HRESULT travels sign-extended to the LRESULT's
// width, as a 32-bit window procedure's answer reaches a 64-bit sender; an answer is compared at its
// full width, so that no value whose low half happens to match is taken for another.

#include <windows.h>

namespace pl {

const LRESULT kProxyAccepted = 1;

inline LRESULT ProxyAnswer(HRESULT hr) { return static_cast<LRESULT>(static_cast<LONG>(hr)); }

inline bool IsProxyAnswer(LRESULT answer, HRESULT hr) { return answer == ProxyAnswer(hr); }

}  // namespace pl
