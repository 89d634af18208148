// Accessible names for controls without a label of their own: the control
// is subclassed, and its WM_GETOBJECT for the client object is answered
// with the system's object for it wrapped so that only the name differs.
//
// The wrapper holds one reference to the system's object and forwards
// every call but get_accName to it; it lives as long as a screen reader
// holds it (COM reference counting), possibly longer than the control.
#include "base/accessible_name_win.h"

#include <commctrl.h>
#include <oleacc.h>

#include <string>

namespace {

enum : UINT_PTR { SUBCLASS_ID = 0x5156 };  // "QV"

struct AccessibleNames {
  const char *name;
  AccessibleChildName childName;
};

using CreateStdCall = HRESULT(WINAPI *)(HWND, LONG, REFIID, void **);
using LresultCall = LRESULT(WINAPI *)(REFIID, WPARAM, LPUNKNOWN);
using AllocStringCall = BSTR(WINAPI *)(const OLECHAR *);

// The accessibility library's three calls, loaded on the first request and
// kept for the run (the library stays loaded once a screen reader uses
// it).
struct AccessLibrary {
  bool tried = false;
  CreateStdCall createStd = nullptr;
  LresultCall lresultFromObject = nullptr;
  AllocStringCall allocString = nullptr;
};
AccessLibrary g_library;

template <typename Call>
Call Accessible_Proc(HMODULE module, const char *name) {
  return reinterpret_cast<Call>(
      reinterpret_cast<void *>(GetProcAddress(module, name)));
}

const AccessLibrary &Accessible_Library() {
  if (g_library.tried) return g_library;
  g_library.tried = true;
  HMODULE oleacc = LoadLibraryA("oleacc.dll");
  HMODULE oleaut = LoadLibraryA("oleaut32.dll");
  if (oleacc == nullptr || oleaut == nullptr) return g_library;
  g_library.createStd =
      Accessible_Proc<CreateStdCall>(oleacc, "CreateStdAccessibleObject");
  g_library.lresultFromObject =
      Accessible_Proc<LresultCall>(oleacc, "LresultFromObject");
  g_library.allocString =
      Accessible_Proc<AllocStringCall>(oleaut, "SysAllocString");
  return g_library;
}

bool Accessible_LibraryReady(const AccessLibrary &library) {
  return library.createStd != nullptr && library.lresultFromObject != nullptr &&
         library.allocString != nullptr;
}

// A text of the program's code page as a string a screen reader frees.
BSTR Accessible_Text(const char *text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (length <= 0) return nullptr;
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], length);
  return Accessible_Library().allocString(wide.c_str());
}

bool Accessible_IsSelf(const VARIANT &child) {
  return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The system's object for the control with its name (and its children's)
// taken from the program. A COM interface has no virtual destructor: the
// object deletes itself in Release, never through the interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class NamedAccessible final : public IAccessible {
 public:
  NamedAccessible(IAccessible *inner, HWND control, AccessibleNames names)
      : inner_(inner), control_(control), names_(names) {}
  NamedAccessible(const NamedAccessible &) = delete;
  NamedAccessible &operator=(const NamedAccessible &) = delete;

  // IUnknown. Other interfaces (the children's enumeration, the window
  // behind the object) are the system object's own.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(riid, __uuidof(IUnknown)) ||
        IsEqualIID(riid, __uuidof(IDispatch)) ||
        IsEqualIID(riid, __uuidof(IAccessible))) {
      *out = static_cast<IAccessible *>(this);
      AddRef();
      return S_OK;
    }
    return inner_->QueryInterface(riid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      inner_->Release();
      delete this;
    }
    return static_cast<ULONG>(left);
  }

  // IDispatch.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override {
    return inner_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale,
                                        ITypeInfo **info) override {
    return inner_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR *names,
                                          UINT count, LCID locale,
                                          DISPID *ids) override {
    return inner_->GetIDsOfNames(riid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale,
                                   WORD flags, DISPPARAMS *params,
                                   VARIANT *result, EXCEPINFO *exception,
                                   UINT *argument) override {
    return inner_->Invoke(id, riid, locale, flags, params, result, exception,
                          argument);
  }

  // The name: the program's, where it gives one.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override {
    if (name == nullptr) return E_POINTER;
    const char *own = nullptr;
    if (Accessible_IsSelf(child))
      own = names_.name;
    else if (child.vt == VT_I4 && names_.childName != nullptr &&
             IsWindow(control_))
      own = names_.childName(control_, child.lVal);
    if (own == nullptr) return inner_->get_accName(child, name);
    *name = Accessible_Text(own);
    return *name != nullptr ? S_OK : E_OUTOFMEMORY;
  }

  // Everything else is the system object's.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override {
    return inner_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG *count) override {
    return inner_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child,
                                         IDispatch **object) override {
    return inner_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR *value) override {
    return inner_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child,
                                               BSTR *text) override {
    return inner_->get_accDescription(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override {
    return inner_->get_accRole(child, role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child,
                                         VARIANT *state) override {
    return inner_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR *help) override {
    return inner_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT child,
                                             LONG *topic) override {
    return inner_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child,
                                                    BSTR *keys) override {
    return inner_->get_accKeyboardShortcut(child, keys);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *child) override {
    return inner_->get_accFocus(child);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *children) override {
    return inner_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child,
                                                 BSTR *action) override {
    return inner_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return inner_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG *left, LONG *top, LONG *width,
                                        LONG *height, VARIANT child) override {
    return inner_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start,
                                        VARIANT *end) override {
    return inner_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y,
                                       VARIANT *child) override {
    return inner_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return inner_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return inner_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return inner_->put_accValue(child, value);
  }

 private:
  ~NamedAccessible() = default;

  IAccessible *inner_;
  HWND control_;
  AccessibleNames names_;
  LONG references_ = 1;
};
#pragma GCC diagnostic pop

// The answer to WM_GETOBJECT for the client object; 0 (the default
// handling) when the library or the system's object is not to be had.
LRESULT Accessible_Answer(HWND control, WPARAM wParam,
                          const AccessibleNames &names) {
  const AccessLibrary &library = Accessible_Library();
  if (!Accessible_LibraryReady(library)) return 0;
  IAccessible *inner = nullptr;
  if (FAILED(library.createStd(control, OBJID_CLIENT, __uuidof(IAccessible),
                               reinterpret_cast<void **>(&inner))) ||
      inner == nullptr)
    return 0;
  NamedAccessible *named = new NamedAccessible(inner, control, names);
  const LRESULT answer = library.lresultFromObject(
      __uuidof(IAccessible), wParam, static_cast<IAccessible *>(named));
  named->Release();
  return answer > 0 ? answer : 0;
}

LRESULT CALLBACK Accessible_Subclass(HWND control, UINT message, WPARAM wParam,
                                     LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  AccessibleNames *names = reinterpret_cast<AccessibleNames *>(data);
  switch (message) {
    case WM_GETOBJECT:
      if (static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
        const LRESULT answer = Accessible_Answer(control, wParam, *names);
        if (answer != 0) return answer;
      }
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(control, Accessible_Subclass, SUBCLASS_ID);
      delete names;
      break;
  }
  return DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

void Accessible_SetName(HWND control, const char *name,
                        AccessibleChildName childName) {
  if (control == nullptr) return;
  DWORD_PTR before = 0;
  if (GetWindowSubclass(control, Accessible_Subclass, SUBCLASS_ID, &before)) {
    AccessibleNames *names = reinterpret_cast<AccessibleNames *>(before);
    names->name = name;
    names->childName = childName;
    return;
  }
  AccessibleNames *names = new AccessibleNames{name, childName};
  if (!SetWindowSubclass(control, Accessible_Subclass, SUBCLASS_ID,
                         reinterpret_cast<DWORD_PTR>(names)))
    delete names;
}
