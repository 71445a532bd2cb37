#pragma once
// The guard of the engine window's messages whose wParam is a pointer into this process (the page's
// texts, the editor's word records). Only the engine's own thread sends them: the editor and its page
// run there. Any other sender, another thread or another process on the desktop, hands over an address
// that means nothing here (or memory another thread may free meanwhile), so its message is refused
// before the pointer is read.
//
// A window procedure can tell a send from another thread (InSendMessageEx), but not a send of its own
// thread made while the thread handles a message sent from another (InSendMessageEx then still reports the
// outer send: the Word write-back asks for the word positions that way, through the proxy), nor a posted
// message from a send of its own thread. So the engine's own senders go through SendPointerMessage, which
// marks the send on the thread. Nothing of ours posts these messages, so a posted one always comes
// from outside: a GetMessage hook of the window's thread turns it into WM_NULL before it is dispatched.

#include <windows.h>

namespace pl {

// 1187, 1190, 1191, 1196, 1198 and 1200.
bool IsPointerMessage(UINT message);

// True when the message being handled was not sent by another thread or process, or is the one that
// SendPointerMessage is sending on this thread now; logs a refusal. Every handler of a pointer message
// calls it before it reads wParam.
bool AcceptPointerMessage(UINT message, WPARAM wParam);

// SendMessageW of a pointer message by the engine's own code, marked so that the handler accepts it even
// when this thread is inside the handling of a send from another thread.
LRESULT SendPointerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// While it lives, posted pointer messages to the engine windows of the calling thread are dropped. Make
// and destroy it on that thread; each engine window holds one (two engines on a thread chain two hooks
// that do the same).
class PostedPointerMessageFilter {
public:
    PostedPointerMessageFilter();
    ~PostedPointerMessageFilter();
    PostedPointerMessageFilter(const PostedPointerMessageFilter&) = delete;
    PostedPointerMessageFilter& operator=(const PostedPointerMessageFilter&) = delete;

private:
    HHOOK hook_ = nullptr;
};

}  // namespace pl
