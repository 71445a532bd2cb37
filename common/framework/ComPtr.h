#pragma once
// An owning interface pointer: releases what it holds, adds a reference only when it copies.

#include <windows.h>
#include <unknwn.h>

#include <utility>

namespace pl {

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Shares p: adds a reference of its own.
    explicit ComPtr(T* p) : p_(p) { if (p_) p_->AddRef(); }
    ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
    ComPtr(ComPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    ~ComPtr() { Reset(); }

    ComPtr& operator=(const ComPtr& other) {
        T* p = other.p_;  // other may be this one
        if (p) p->AddRef();
        Reset();
        p_ = p;
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            p_ = other.p_;
            other.p_ = nullptr;
        }
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }

    // Takes over a reference the caller already owns.
    static ComPtr Adopt(T* p) {
        ComPtr result;
        result.p_ = p;
        return result;
    }
    void Attach(T* p) {
        Reset();
        p_ = p;
    }
    // Hands the reference to the caller.
    T* Detach() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    void Reset() {
        T* p = p_;
        p_ = nullptr;
        if (p) p->Release();
    }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For out parameters: releases what is held, then gives the slot.
    T** Out() {
        Reset();
        return &p_;
    }
    void** OutVoid() { return reinterpret_cast<void**>(Out()); }

    // QueryInterface for another interface of the same object.
    template <class U>
    HRESULT As(ComPtr<U>& target) const {
        if (!p_) {
            target.Reset();
            return E_POINTER;
        }
        return p_->QueryInterface(__uuidof(U), target.OutVoid());
    }
    HRESULT QueryTo(REFIID iid, void** out) const {
        if (!out) return E_POINTER;
        *out = nullptr;
        return p_ ? p_->QueryInterface(iid, out) : E_POINTER;
    }
    // Gives the caller a new reference (an out parameter of a COM method).
    HRESULT CopyTo(T** out) const {
        if (!out) return E_POINTER;
        *out = p_;
        if (p_) p_->AddRef();
        return S_OK;
    }

private:
    T* p_ = nullptr;
};

// COM identity: true when both pointers reach the same object (the same IUnknown). Two nulls are the
// same; a null and an object are not.
bool IsSameObject(IUnknown* a, IUnknown* b);

}  // namespace pl
