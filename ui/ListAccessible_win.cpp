/*
 * Gives assistive programs an accessible object for a list box whose item names come from a
 * callback. ServeTimerListAccessible subclasses the list and stores the callback with it; each
 * WM_GETOBJECT for the client area then gets a new object from CreateTimerListAccessible. That
 * object passes everything but item names to the system's standard object, or, without a usable
 * one, answers from list box messages. It caches nothing about the items, so its answers follow
 * the list's present count and selection.
 */
#include "ui/ListAccessible_win.h"

#include "framework/Subclass_win.h"

#include <commctrl.h>

#include <utility>

namespace quorvant {
namespace {

// Lives by its reference count, which starts at 1 for the creator, and takes over the caller's
// reference to inner. Child ids count from 1 and list indexes from 0, so id 1 is item 0; id 0,
// CHILDID_SELF, is the list itself.
class TimerListAccessible final : public IAccessible {
public:
    // inner: the standard list box object, or null where there is none for the list (Wine's is a
    // plain client object): the answers a reader needs most are then the list box's, read here.
    TimerListAccessible(HWND list, IAccessible* inner, std::function<std::wstring(int)> name)
        : list_(list), inner_(inner), name_(std::move(name)) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        // IAccessible derives from IDispatch and that from IUnknown, so one pointer serves all
        // three.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
            *out = static_cast<IAccessible*>(this);
            // The pointer handed out carries a reference of its own, which the receiver releases.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        LONG n = InterlockedDecrement(&refs_);
        if (n == 0) delete this;
        // The count comes from the local copy, as the object and its refs_ may be gone by now.
        return static_cast<ULONG>(n);
    }

    // IDispatch: the standard object's
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        // Here and in the methods below, a null inner_ selects the Own function of the same name.
        return inner_ ? inner_->GetTypeInfoCount(n) : OwnGetTypeInfoCount(n);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID l, ITypeInfo** t) override {
        return inner_ ? inner_->GetTypeInfo(i, l, t) : OwnGetTypeInfo(i, l, t);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID r, LPOLESTR* n, UINT c, LCID l, DISPID* d) override {
        return inner_ ? inner_->GetIDsOfNames(r, n, c, l, d) : OwnGetIDsOfNames(r, n, c, l, d);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID d, REFIID r, LCID l, WORD f, DISPPARAMS* p, VARIANT* v, EXCEPINFO* e,
                                     UINT* a) override {
        return inner_ ? inner_->Invoke(d, r, l, f, p, v, e, a) : OwnInvoke(d, r, l, f, p, v, e, a);
    }

    // IAccessible: item names are ours, everything else the standard list box's.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // Checked here for both paths: Ownget_accName writes through the pointer without a test.
        if (!name) return E_POINTER;
        // There is no upper bound here, so name_ must cope with an index past the last item. Id 0
        // and other variant types go on to the list's own name.
        if (child.vt == VT_I4 && child.lVal > 0) {
            std::wstring text;
            try {
                text = name_(child.lVal - 1);
            } catch (...) {
                // A C++ exception must not leave a COM method, so a failing callback becomes an
                // error code.
                return E_FAIL;
            }
            *name = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
            // An empty text still gives a valid, empty BSTR; null means that memory ran out. The
            // caller frees the string.
            return *name ? S_OK : E_OUTOFMEMORY;
        }
        return inner_ ? inner_->get_accName(child, name) : Ownget_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** p) override {
        return inner_ ? inner_->get_accParent(p) : Ownget_accParent(p);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* n) override {
        return inner_ ? inner_->get_accChildCount(n) : Ownget_accChildCount(n);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT c, IDispatch** d) override {
        return inner_ ? inner_->get_accChild(c, d) : Ownget_accChild(c, d);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT c, BSTR* v) override {
        return inner_ ? inner_->get_accValue(c, v) : Ownget_accValue(c, v);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT c, BSTR* d) override {
        return inner_ ? inner_->get_accDescription(c, d) : Ownget_accDescription(c, d);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT c, VARIANT* r) override {
        return inner_ ? inner_->get_accRole(c, r) : Ownget_accRole(c, r);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT c, VARIANT* s) override {
        return inner_ ? inner_->get_accState(c, s) : Ownget_accState(c, s);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT c, BSTR* h) override {
        return inner_ ? inner_->get_accHelp(c, h) : Ownget_accHelp(c, h);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* f, VARIANT c, long* t) override {
        return inner_ ? inner_->get_accHelpTopic(f, c, t) : Ownget_accHelpTopic(f, c, t);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT c, BSTR* k) override {
        return inner_ ? inner_->get_accKeyboardShortcut(c, k) : Ownget_accKeyboardShortcut(c, k);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* c) override {
        return inner_ ? inner_->get_accFocus(c) : Ownget_accFocus(c);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* c) override {
        return inner_ ? inner_->get_accSelection(c) : Ownget_accSelection(c);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT c, BSTR* a) override {
        return inner_ ? inner_->get_accDefaultAction(c, a) : Ownget_accDefaultAction(c, a);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long f, VARIANT c) override {
        return inner_ ? inner_->accSelect(f, c) : OwnaccSelect(f, c);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h, VARIANT c) override {
        return inner_ ? inner_->accLocation(x, y, w, h, c) : OwnaccLocation(x, y, w, h, c);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long d, VARIANT s, VARIANT* e) override {
        return inner_ ? inner_->accNavigate(d, s, e) : OwnaccNavigate(d, s, e);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* c) override {
        return inner_ ? inner_->accHitTest(x, y, c) : OwnaccHitTest(x, y, c);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT c) override {
        return inner_ ? inner_->accDoDefaultAction(c) : OwnaccDoDefaultAction(c);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT c, BSTR n) override {
        return inner_ ? inner_->put_accName(c, n) : Ownput_accName(c, n);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT c, BSTR v) override {
        return inner_ ? inner_->put_accValue(c, v) : Ownput_accValue(c, v);
    }

private:
    // Private, so that the object can't be put on the stack or deleted directly; Release is the
    // way to end it.
    ~TimerListAccessible() {
        if (inner_) inner_->Release();
    }
    static bool Self(const VARIANT& c) { return c.vt == VT_I4 && c.lVal == CHILDID_SELF; }
    long Count() const { return static_cast<long>(SendMessageW(list_, LB_GETCOUNT, 0, 0)); }
    // The count is asked anew each time: with three items, ids 1 to 3 pass, while 0 and 4 don't.
    bool Item(const VARIANT& c) const { return c.vt == VT_I4 && c.lVal > 0 && c.lVal <= Count(); }
    // The answer for "no such element": S_FALSE with an empty variant, which is a success code and
    // not an error.
    static HRESULT Empty(VARIANT* v) {
        if (!v) return E_POINTER;
        v->vt = VT_EMPTY;
        return S_FALSE;
    }
    static HRESULT I4(VARIANT* v, long value) {
        if (!v) return E_POINTER;
        v->vt = VT_I4;
        v->lVal = value;
        return S_OK;
    }
    // No type information is offered, and the lookups by name below refuse, so callers have to use
    // the IAccessible methods directly.
    HRESULT OwnGetTypeInfoCount(UINT* n) {
        if (n) *n = 0;
        return S_OK;
    }
    HRESULT OwnGetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
    HRESULT OwnGetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
    HRESULT OwnInvoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) { return E_NOTIMPL; }
    HRESULT Ownget_accName(VARIANT, BSTR* n) {
        *n = nullptr;
        return S_FALSE;
    }
    HRESULT Ownget_accParent(IDispatch** p) {
        // The parent is the client object of the window that holds the list.
        return AccessibleObjectFromWindow(GetParent(list_), static_cast<DWORD>(OBJID_CLIENT), IID_IDispatch,
                                          reinterpret_cast<void**>(p));
    }
    HRESULT Ownget_accChildCount(long* n) {
        if (!n) return E_POINTER;
        *n = Count();
        return S_OK;
    }
    HRESULT Ownget_accChild(VARIANT, IDispatch** d) {
        if (d) *d = nullptr;
        return S_FALSE; // items are simple elements
    }
    HRESULT Ownget_accValue(VARIANT, BSTR* v) {
        if (v) *v = nullptr;
        return S_FALSE;
    }
    HRESULT Ownget_accDescription(VARIANT, BSTR* d) {
        if (d) *d = nullptr;
        return S_FALSE;
    }
    HRESULT Ownget_accRole(VARIANT c, VARIANT* r) {
        if (Self(c)) return I4(r, ROLE_SYSTEM_LIST);
        return Item(c) ? I4(r, ROLE_SYSTEM_LISTITEM) : E_INVALIDARG;
    }
    HRESULT Ownget_accState(VARIANT c, VARIANT* s) {
        long state = STATE_SYSTEM_FOCUSABLE;
        // GetFocus knows only the focus of the calling thread, so this comparison needs the list's
        // own thread.
        if (Self(c)) return I4(s, GetFocus() == list_ ? state | STATE_SYSTEM_FOCUSED : state);
        if (!Item(c)) return E_INVALIDARG;
        state |= STATE_SYSTEM_SELECTABLE;
        long selected = static_cast<long>(SendMessageW(list_, LB_GETCURSEL, 0, 0));
        // For id 3 with index 2 selected, the item is focusable, selectable and selected, and also
        // focused when the list has the focus. The other items stop at selectable.
        if (selected == c.lVal - 1) {
            state |= STATE_SYSTEM_SELECTED;
            if (GetFocus() == list_) state |= STATE_SYSTEM_FOCUSED;
        }
        return I4(s, state);
    }
    HRESULT Ownget_accHelp(VARIANT, BSTR* h) {
        if (h) *h = nullptr;
        return S_FALSE;
    }
    HRESULT Ownget_accHelpTopic(BSTR*, VARIANT, long*) { return S_FALSE; }
    HRESULT Ownget_accKeyboardShortcut(VARIANT, BSTR* k) {
        if (k) *k = nullptr;
        return S_FALSE;
    }
    HRESULT Ownget_accFocus(VARIANT* c) {
        if (GetFocus() != list_) return Empty(c);
        long selected = static_cast<long>(SendMessageW(list_, LB_GETCURSEL, 0, 0));
        // Without a selection LB_GETCURSEL gives LB_ERR, which is -1, and the focus is reported on
        // the list itself. Selected index 0 is reported as id 1.
        return I4(c, selected >= 0 ? selected + 1 : CHILDID_SELF);
    }
    HRESULT Ownget_accSelection(VARIANT* c) {
        long selected = static_cast<long>(SendMessageW(list_, LB_GETCURSEL, 0, 0));
        return selected >= 0 ? I4(c, selected + 1) : Empty(c);
    }
    HRESULT Ownget_accDefaultAction(VARIANT, BSTR* a) {
        if (a) *a = nullptr;
        return S_FALSE;
    }
    HRESULT OwnaccSelect(long, VARIANT c) {
        if (!Item(c)) return E_INVALIDARG;
        SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(c.lVal - 1), 0);
        return S_OK;
    }
    HRESULT OwnaccLocation(long* x, long* y, long* w, long* h, VARIANT c) {
        if (!x || !y || !w || !h) return E_POINTER;
        RECT r{};
        if (Self(c))
            GetClientRect(list_, &r);
        else if (!Item(c) || SendMessageW(list_, LB_GETITEMRECT, static_cast<WPARAM>(c.lVal - 1),
                                          reinterpret_cast<LPARAM>(&r)) == LB_ERR)
            return E_INVALIDARG;
        // Both branches leave client coordinates, and callers expect screen ones; the 2 converts
        // the rectangle as two points. With the list's client origin at 100, 200 on the screen, an
        // item from 0, 55 to 626, 110 is reported at 100, 255, sized 626 by 55.
        MapWindowPoints(list_, nullptr, reinterpret_cast<POINT*>(&r), 2);
        *x = r.left, *y = r.top, *w = r.right - r.left, *h = r.bottom - r.top;
        return S_OK;
    }
    HRESULT OwnaccNavigate(long, VARIANT, VARIANT* e) { return Empty(e); }
    HRESULT OwnaccHitTest(long x, long y, VARIANT* c) {
        POINT p{x, y};
        ScreenToClient(list_, &p);
        RECT client{};
        GetClientRect(list_, &client);
        // Tested first, since LB_ITEMFROMPOINT names the nearest item for a point outside too.
        if (!PtInRect(&client, p)) return Empty(c);
        LRESULT hit = SendMessageW(list_, LB_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y));
        // The high word is set when the point is on no item, and the hit is then the list itself.
        // Otherwise the low word is the index: 4 becomes id 5.
        if (HIWORD(hit)) return I4(c, CHILDID_SELF);
        return I4(c, static_cast<long>(LOWORD(hit)) + 1);
    }
    HRESULT OwnaccDoDefaultAction(VARIANT) { return DISP_E_MEMBERNOTFOUND; }
    HRESULT Ownput_accName(VARIANT, BSTR) { return E_NOTIMPL; }
    HRESULT Ownput_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

    HWND list_;
    LONG refs_ = 1;
    // An owned reference, or null when the Own functions answer.
    IAccessible* inner_;
    std::function<std::wstring(int)> name_;
};

// Allocated once per served list. The subclass carries the pointer as its data, and ListSubclass
// deletes it with the window.
struct Served {
    std::function<std::wstring(int)> name;
};

LRESULT CALLBACK ListSubclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data) {
    auto* served = reinterpret_cast<Served*>(data);
    // OBJID_CLIENT is negative and needs only 32 bits; the cast drops the upper half of a 64-bit
    // lp, which may or may not be sign-extended.
    if (msg == WM_GETOBJECT && static_cast<LONG>(lp) == OBJID_CLIENT) {
        // Each object gets its own copy of the callback. When none can be made, the message goes
        // on to the default handling.
        if (IAccessible* acc = CreateTimerListAccessible(hwnd, served->name)) {
            LRESULT r = LresultFromObject(IID_IAccessible, wp, acc);
            // LresultFromObject takes the references it needs, so the creator's is given back
            // here; keeping it would leak an object per request.
            acc->Release();
            return r;
        }
    }
    // The last message a window gets. The subclass is removed before its data is deleted, and the
    // message still goes down the chain, which needs only the window handle.
    if (msg == WM_NCDESTROY) {
        fw::RemoveSubclass(hwnd, ListSubclass, id);
        delete served;
    }
    return fw::DefSubclass(hwnd, msg, wp, lp);
}

} // namespace

// The caller owns the one reference of the result. Null comes back only when list is no longer a
// window; a missing or unsuitable standard object just leaves the answers to the Own functions.
IAccessible* CreateTimerListAccessible(HWND list, std::function<std::wstring(int)> itemName) {
    IAccessible* inner = nullptr;
    HRESULT hr = CreateStdAccessibleObject(list, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&inner));
    if (FAILED(hr)) inner = nullptr;
    // Wine's standard object knows no list box: a plain client with no items, worse than none.
    if (inner) {
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        VARIANT role{};
        // The role tells whether the standard object knows the list: anything but
        // ROLE_SYSTEM_LIST, or a failed call, drops it.
        if (inner->get_accRole(self, &role) != S_OK || role.vt != VT_I4 || role.lVal != ROLE_SYSTEM_LIST) {
            inner->Release();
            inner = nullptr;
        }
    }
    if (!IsWindow(list)) {
        // The object that would have released inner is not made on this path.
        if (inner) inner->Release();
        return nullptr;
    }
    return new TimerListAccessible(list, inner, std::move(itemName));
}

void ServeTimerListAccessible(HWND list, std::function<std::wstring(int)> itemName) {
    auto* served = new Served{std::move(itemName)};
    // Once installed, the data belongs to the window until WM_NCDESTROY, so what itemName captures
    // must last at least as long. If the subclass is refused, nobody else would free it.
    if (!fw::SetSubclass(list, ListSubclass, 1, reinterpret_cast<DWORD_PTR>(served))) delete served;
}

} // namespace quorvant
