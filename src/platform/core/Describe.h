// How a class describes its fields and operations, in one static function:
//
//   class Clock : public wb::Component {
//     WB_TYPE(Clock, wb::Component)
//    public:
//     int time = 0;
//     void time_Fucntion();
//     static void describe(wb::Describe<Clock>& d) {
//       d.field("time", &Clock::time).op("time_Fucntion", &Clock::time_Fucntion);
//     }
//   };
//
// Field types: bool, int, float, double, std::string, glm::vec3, glm::quat, enumerations with an
// `enumTable(E)` found by argument-dependent look-up, Ref<SceneObject>, Ref<any component>,
// std::shared_ptr<any asset>, records (plain structs with their own describe), and std::vector of those.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <typeinfo>
#include <type_traits>
#include <utility>

#include "core/Component.h"
#include "core/Handle.h"
// Fields of type Ref<SceneObject> need the class complete; SceneObject.h includes this file
// at its end, so either order of inclusion works.
#include "core/SceneObject.h"
#include "core/TypeInfo.h"
#include "core/Asset.h"
#include "core/Value.h"

namespace wb {

class Asset;
class SceneObject;

// A component class's hook table is made inside the class (hookTable), where its own hooks
// can be named whatever their access; a hook the class leaves alone names Component's.
#define WB_TYPE(Class, BaseClass)                                                 \
 public:                                                                          \
  using Base = BaseClass;                                                         \
  using Self = Class;                                                             \
  static constexpr const char* typeName = #Class;                                 \
  const ::wb::TypeInfo& type() const override { return ::wb::typeOf<Class>(); }   \
  template <class Self_ = Class>                                                  \
  static ::wb::HookTable hookTable() {                                            \
    using Plain = void (::wb::Component::*)();                                    \
    return ::wb::detail::makeHookTable<Self_>(                                    \
        !std::is_same_v<decltype(&Self_::onPhysicsStep), Plain>,                  \
        !std::is_same_v<decltype(&Self_::onFrame), Plain>,                        \
        !std::is_same_v<decltype(&Self_::onAfterFrame), Plain>,                   \
        [](Self_* s) { s->Self_::onPhysicsStep(); },                              \
        [](Self_* s) { s->Self_::onFrame(); },                                    \
        [](Self_* s) { s->Self_::onAfterFrame(); });                              \
  }

// Declared ahead of its body because the batches and field traits below name it, while the body
// needs Describe, which in turn needs those traits.
template <class T>
const TypeInfo& typeOf();

namespace detail {
// Runs the members of `list` from its cursor on while they are of class T, calling each one's
// hook directly (no virtual call); leaves the cursor on the first member of another class.
template <class T, class Call>
void runBatch(HookList& list, const TypeInfo& type, Call call) {
  // The size is read again on each pass, and the cursor lives in the list rather than in a local,
  // so the position outlasts this call and the next batch continues from it. Entries whose
  // component is null are stepped over whatever their class.
  while (list.cursor < list.entries.size()) {
    const HookEntry& e = list.entries[list.cursor];
    if (e.component) {
      // Comparing addresses is enough because typeOf keeps one TypeInfo per class. The match also
      // has to be exact: the casts and the non-virtual calls below would run the wrong hook for a
      // derived class.
      if (e.batchType != &type) return;
      // Copied before the call so that the catch block does not depend on `e`, which may no longer
      // be valid if the hook changed the list.
      const HandleId id = e.id;
      try {
        call(static_cast<T*>(e.component));
      } catch (...) {
        hookFailed(list, id);
      }
    }
    // Reached after a throw as well, so a failing hook does not hold up the components behind it
    // or get called again in the same pass.
    ++list.cursor;
  }
}

// Turns a captureless lambda type into a plain function whose address fits in the hook table. The
// lambda is created afresh with Call{}, which C++20 permits when nothing is captured.
template <class T, class Call>
struct Batch {
  static void run(HookList& list) { runBatch<T>(list, typeOf<T>(), Call{}); }
};

// The last three parameters are unnamed because only their types matter: each picks the Batch
// instance for one hook. The flags and the lambdas must be passed in the same order, physics step,
// frame, after-frame, or a hook would be marked under another's slot.
template <class T, class P, class F, class A>
HookTable makeHookTable(bool physics, bool frame, bool after, P, F, A) {
  HookTable t;
  t.overrides[std::size_t(Hook::PhysicsStep)] = physics;
  t.overrides[std::size_t(Hook::Frame)] = frame;
  t.overrides[std::size_t(Hook::AfterFrame)] = after;
  t.runBatch[std::size_t(Hook::PhysicsStep)] = &Batch<T, P>::run;
  t.runBatch[std::size_t(Hook::Frame)] = &Batch<T, F>::run;
  t.runBatch[std::size_t(Hook::AfterFrame)] = &Batch<T, A>::run;
  return t;
}
}  // namespace detail

// Left without a general definition, so binding a field of an unsupported type fails to compile. A
// specialisation offers type(), get() and set(); set() returns an empty string on success and
// otherwise the reason for refusal.
template <class T>
struct FieldTraits;

// The parameter is Describe<T>, so a describe inherited from a base that takes Describe<Base> does
// not count. That keeps a derived class from registering the base's fields as its own.
template <class T>
concept Described = requires(Describe<T>& d) { T::describe(d); };

template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires(E e) {
  { enumTable(e) } -> std::convertible_to<const EnumTable&>;
};

namespace detail {
// Resolves a link or an already-resolved reference to a T, as a field of type Ref<T> accepts it:
// a component field given an object takes that object's component of the type.
Tracked* resolveLink(const Value& v, const TypeInfo* componentType, bool wantObject, std::string* why);
std::string numberExpected(const Value& v, const char* what);
// The whole number a value holds (an integer, or a double with no fraction inside the range of
// 64 bits), if any.
std::optional<std::int64_t> wholeNumber(const Value& v);
std::string outOfRange(std::int64_t got, std::int64_t lowest, std::uint64_t highest);
}  // namespace detail

template <>
struct FieldTraits<bool> {
  static FieldType type() { return FieldType::of(FieldKind::Bool); }
  static Value get(const bool& b) { return b; }
  // as<>() yields a pointer, so the test asks whether a boolean is held, not whether it is true; a
  // held false is accepted.
  static std::string set(bool& out, const Value& v) {
    if (auto b = v.as<bool>()) { out = *b; return {}; }
    return "expected a boolean";
  }
};

template <class N>
  requires(std::is_integral_v<N> && !std::is_same_v<N, bool>)
struct FieldTraits<N> {
  static FieldType type() { return FieldType::of(FieldKind::Int); }
  static Value get(const N& n) { return std::int64_t(n); }
  static std::string set(N& out, const Value& v) {
    std::optional<std::int64_t> i = detail::wholeNumber(v);
    if (!i) return detail::numberExpected(v, "an integer");
    // Content and the console may hold any number; a field takes only what its type holds.
    if (!std::in_range<N>(*i)) {
      return detail::outOfRange(*i, std::int64_t(std::numeric_limits<N>::min()),
                                std::uint64_t(std::numeric_limits<N>::max()));
    }
    out = N(*i);
    return {};
  }
};

template <class F>
  requires std::is_floating_point_v<F>
struct FieldTraits<F> {
  static FieldType type() { return FieldType::of(FieldKind::Float); }
  static Value get(const F& f) { return double(f); }
  static std::string set(F& out, const Value& v) {
    double d;
    // Booleans are turned away before the conversion is tried, so true cannot end up as a number
    // in the field.
    if (v.as<bool>() || !v.toNumber(d)) return detail::numberExpected(v, "a number");
    // A value past the float's range has no float to become; NaN or infinity would spread
    // through physics and animation.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<F>::max())) {
      return "expected a finite number within " + std::to_string(std::numeric_limits<F>::max());
    }
    out = F(d);
    return {};
  }
};

template <>
struct FieldTraits<std::string> {
  static FieldType type() { return FieldType::of(FieldKind::String); }
  static Value get(const std::string& s) { return s; }
  static std::string set(std::string& out, const Value& v) {
    if (auto s = v.as<std::string>()) { out = *s; return {}; }
    return "expected a string";
  }
};

template <>
struct FieldTraits<glm::vec3> {
  static FieldType type() { return FieldType::of(FieldKind::Vec3); }
  static Value get(const glm::vec3& x) { return x; }
  static std::string set(glm::vec3& out, const Value& v) {
    if (auto x = v.as<glm::vec3>()) { out = *x; return {}; }
    return "expected a vector x,y,z";
  }
};

template <>
struct FieldTraits<glm::quat> {
  static FieldType type() { return FieldType::of(FieldKind::Quat); }
  static Value get(const glm::quat& q) { return q; }
  static std::string set(glm::quat& out, const Value& v) {
    if (auto q = v.as<glm::quat>()) { out = *q; return {}; }
    return "expected a rotation";
  }
};

template <DescribedEnum E>
struct FieldTraits<E> {
  // The E{} argument only selects the overload by its type; its value need not be one of the
  // enumeration's own.
  static const EnumTable& table() { return enumTable(E{}); }
  static FieldType type() {
    FieldType t = FieldType::of(FieldKind::Enum);
    t.enumTable = &table();
    return t;
  }
  static Value get(const E& e) { return std::int64_t(e); }
  // Accepts either the number, which is the form get() produces, or the name looked up in the
  // table. Both routes end at a value the table knows, and `out` is left alone on failure.
  static std::string set(E& out, const Value& v) {
    if (auto i = v.as<std::int64_t>()) {
      // Only the enumeration's own values: another number names no state or kind.
      if (table().hasValue(*i)) { out = E(*i); return {}; }
      return "expected a value of " + table().name() + ", got " + std::to_string(*i);
    }
    if (auto s = v.as<std::string>()) {
      if (auto found = table().find(*s)) { out = E(*found); return {}; }
      return "expected a value of " + table().name() + ", got \"" + *s + "\"";
    }
    return "expected a value of " + table().name();
  }
};

template <class T>
  requires std::derived_from<T, Tracked>
struct FieldTraits<Ref<T>> {
  static constexpr bool isObject = std::is_same_v<T, SceneObject>;
  static FieldType type() {
    if constexpr (isObject) {
      return FieldType::of(FieldKind::Object);
    } else {
      FieldType t = FieldType::of(FieldKind::Component);
      // Stores the address of the function, not its result. Calling typeOf here could re-enter a
      // static that is still being initialised, for instance when a component has a Ref to its own
      // class or two classes refer to each other.
      t.targetType = &typeOf<T>;
      return t;
    }
  }
  // A reference whose target is gone is read as an empty id instead of the stale one.
  static Value get(const Ref<T>& r) { return ValueLink{r.get() ? r.id() : HandleId{}}; }
  static std::string set(Ref<T>& out, const Value& v) {
    std::string why;
    const TypeInfo* wanted = nullptr;
    if constexpr (!isObject) wanted = &typeOf<T>();
    Tracked* t = detail::resolveLink(v, wanted, isObject, &why);
    // The message decides, not the pointer: a null `t` with no message is a valid way to clear the
    // field. The cast below relies on resolveLink having checked the type already.
    if (!why.empty()) return why;
    out = Ref<T>(static_cast<T*>(t));
    return {};
  }
};

template <class A>
  requires std::derived_from<A, Asset>
struct FieldTraits<std::shared_ptr<A>> {
  static FieldType type() {
    FieldType t = FieldType::of(FieldKind::Asset);
    t.assetKind = A::assetKind;
    return t;
  }
  // An empty pointer is kept as a null Asset pointer inside the value, not as a none value. That
  // is why set() has to treat both forms as clearing the field.
  static Value get(const std::shared_ptr<A>& a) { return std::static_pointer_cast<Asset>(a); }
  static std::string set(std::shared_ptr<A>& out, const Value& v) {
    if (v.isNone()) { out.reset(); return {}; }
    if (auto a = v.as<std::shared_ptr<Asset>>()) {
      if (!*a) { out.reset(); return {}; }
      // The asset arrives as the common base, so its real class is checked here; an asset of
      // another class is refused and the old one stays.
      if (auto typed = std::dynamic_pointer_cast<A>(*a)) { out = typed; return {}; }
      return std::string("expected a ") + A::assetKind + " asset";
    }
    return std::string("expected the id of a ") + A::assetKind + " asset";
  }
};

// A record: a plain struct with its own describe, held by value.
template <class S>
  requires(Described<S> && !std::derived_from<S, Reflected>)
struct FieldTraits<S> {
  static FieldType type() {
    FieldType t = FieldType::of(FieldKind::Record);
    // Kept as a function to call later, as for component references, so a record that contains a
    // list of itself can be described.
    t.targetType = &typeOf<S>;
    return t;
  }
  static Value get(const S& s) {
    ValueRecord r;
    for (const FieldInfo* f : typeOf<S>().allFields()) r.emplace_back(f->name, f->get(&s));
    return r;
  }
  // Updates in place: fields the value does not mention keep what they had. Entries are applied in
  // order, so when one is refused those before it have already been written.
  static std::string set(S& out, const Value& v) {
    auto r = v.as<ValueRecord>();
    if (!r) return "expected an object with the fields of " + typeOf<S>().name;
    for (const auto& [name, value] : *r) {
      const FieldInfo* f = typeOf<S>().field(name);
      if (!f) return "unknown field " + name + " of " + typeOf<S>().name;
      // Each level puts its own place in front of the reason. A record whose list "points" has a
      // bad x in its third item reports "points: item 2: x: expected a number", with items counted
      // from zero.
      if (std::string why = f->set(&out, value); !why.empty()) return name + ": " + why;
    }
    return {};
  }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static FieldType type() {
    FieldType t = FieldType::of(FieldKind::List);
    // The element type is held by pointer because a FieldType cannot contain another by value;
    // lists of lists nest the same way.
    t.element = std::make_shared<FieldType>(FieldTraits<T>::type());
    return t;
  }
  static Value get(const std::vector<T>& xs) {
    ValueList l;
    l.reserve(xs.size());
    for (const T& x : xs) l.push_back(FieldTraits<T>::get(x));
    return l;
  }
  static std::string set(std::vector<T>& out, const Value& v) {
    auto l = v.as<ValueList>();
    if (!l) return "expected a list";
    // Items are built apart from the old list and moved in at the end, so one bad item leaves the
    // field as it was. Each starts from a default-made T, so record fields an item leaves out get
    // their defaults, not the values of the former item at that index.
    std::vector<T> result(l->size());
    for (std::size_t i = 0; i < l->size(); ++i) {
      if (std::string why = FieldTraits<T>::set(result[i], (*l)[i]); !why.empty()) {
        return "item " + std::to_string(i) + ": " + why;
      }
    }
    out = std::move(result);
    return {};
  }
};

namespace detail {

// Has no general definition, so registering an operation with any other argument type is a compile
// error.
template <class A>
struct ArgOf;
template <> struct ArgOf<int> { static constexpr ArgKind kind = ArgKind::Int; };
template <> struct ArgOf<float> { static constexpr ArgKind kind = ArgKind::Float; };
template <> struct ArgOf<bool> { static constexpr ArgKind kind = ArgKind::Bool; };
template <> struct ArgOf<std::string> { static constexpr ArgKind kind = ArgKind::String; };
template <class A>
  requires std::derived_from<A, Asset>
struct ArgOf<std::shared_ptr<A>> { static constexpr ArgKind kind = ArgKind::Asset; };

// For the four plain kinds the pointer from as<>() is used unchecked, so the caller must first
// bring the value to the kind recorded in OperationInfo::arg. An asset is more lenient: a missing
// one or one of another class reaches the method as an empty pointer.
template <class A>
A argFrom(const Value& v) {
  if constexpr (std::is_same_v<A, int>) return int(*v.as<std::int64_t>());
  else if constexpr (std::is_same_v<A, float>) return float(*v.as<double>());
  else if constexpr (std::is_same_v<A, bool>) return *v.as<bool>();
  else if constexpr (std::is_same_v<A, std::string>) return *v.as<std::string>();
  else {
    auto a = v.as<std::shared_ptr<Asset>>();
    return a ? std::dynamic_pointer_cast<typename A::element_type>(*a) : A{};
  }
}

// Passes on results of the basic kinds listed; a result of another type is dropped and the caller
// gets an empty value, so such methods can still be registered.
template <class R>
Value resultOf(R&& r) {
  if constexpr (std::is_same_v<std::decay_t<R>, int> || std::is_same_v<std::decay_t<R>, bool> ||
                std::is_same_v<std::decay_t<R>, float> || std::is_same_v<std::decay_t<R>, double> ||
                std::is_same_v<std::decay_t<R>, std::string>) {
    return Value(r);
  } else {
    return {};
  }
}

// A void pointer must be cast back to the type it was made from, since a base part may sit at a
// different address than the whole object. Callers must therefore pass a Reflected* for reflected
// classes and a plain T* for records.
template <class T>
T* self(void* p) {
  if constexpr (std::derived_from<T, Reflected>) return static_cast<T*>(static_cast<Reflected*>(p));
  else return static_cast<T*>(p);
}
template <class T>
const T* self(const void* p) {
  if constexpr (std::derived_from<T, Reflected>) return static_cast<const T*>(static_cast<const Reflected*>(p));
  else return static_cast<const T*>(p);
}

}  // namespace detail

// Fills the TypeInfo that typeOf is building and is needed only during that call. Each method
// appends one entry and returns the object for chaining, so fields and operations are stored in
// the order describe names them.
template <class T>
class Describe {
 public:
  explicit Describe(TypeInfo& info) : info_(info) {}

  template <class M>
  Describe& field(std::string name, M T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = FieldTraits<M>::type();
    // Only the member pointer is captured, never an object, so one pair of accessors serves all
    // instances. M is fixed at compile time, which lets code holding just a FieldInfo read and
    // write the field without knowing its type.
    f.get = [member](const void* p) { return FieldTraits<M>::get(detail::self<T>(p)->*member); };
    f.set = [member](void* p, const Value& v) { return FieldTraits<M>::set(detail::self<T>(p)->*member, v); };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  template <class R>
  Describe& op(std::string name, R (T::*fn)()) {
    return add(std::move(name), ArgKind::None, "", [fn](void* p, const Value&) {
      // A void call cannot be handed to resultOf as an argument, so it is made on its own and an
      // empty value is returned.
      if constexpr (std::is_void_v<R>) { (detail::self<T>(p)->*fn)(); return Value{}; }
      else return detail::resultOf((detail::self<T>(p)->*fn)());
    });
  }
  // A separate overload is needed because a pointer to a const method is a distinct type that the
  // one above does not match.
  template <class R>
  Describe& op(std::string name, R (T::*fn)() const) {
    return add(std::move(name), ArgKind::None, "", [fn](void* p, const Value&) {
      if constexpr (std::is_void_v<R>) { (detail::self<T>(p)->*fn)(); return Value{}; }
      else return detail::resultOf((detail::self<T>(p)->*fn)());
    });
  }
  // The argument type is decayed, so a method taking `const std::string&` is registered as a
  // String operation and gets a reference to a temporary that lives until the call ends.
  template <class R, class A>
  Describe& op(std::string name, R (T::*fn)(A)) {
    using Arg = std::decay_t<A>;
    std::string assetKind;
    // Must be `if constexpr`, because int, float and bool have no element_type; for non-asset
    // arguments the kind stays empty.
    if constexpr (detail::ArgOf<Arg>::kind == ArgKind::Asset) assetKind = Arg::element_type::assetKind;
    return add(std::move(name), detail::ArgOf<Arg>::kind, assetKind, [fn](void* p, const Value& v) {
      if constexpr (std::is_void_v<R>) { (detail::self<T>(p)->*fn)(detail::argFrom<Arg>(v)); return Value{}; }
      else return detail::resultOf((detail::self<T>(p)->*fn)(detail::argFrom<Arg>(v)));
    });
  }

 private:
  Describe& add(std::string name, ArgKind arg, std::string assetKind,
                std::function<Value(void*, const Value&)> call) {
    OperationInfo o;
    o.name = std::move(name);
    o.arg = arg;
    o.assetKind = std::move(assetKind);
    o.call = std::move(call);
    info_.operations.push_back(std::move(o));
    return *this;
  }
  TypeInfo& info_;
};

// Built on first use and then constant for the life of the program. Its address serves as the
// identity of the class, so other code may keep pointers to it and compare them.
template <class T>
const TypeInfo& typeOf() {
  static const TypeInfo info = [] {
    TypeInfo t;
    t.name = T::typeName;
    if constexpr (requires { typename T::Base; }) {
      // Calls typeOf directly, so the base's description is complete before this one. Inheritance
      // cannot form a cycle, which makes this safe where a field's target type is not; a void Base
      // marks the root.
      if constexpr (!std::is_void_v<typename T::Base>) t.base = &typeOf<typename T::Base>();
    }
    // Abstract classes, those without a default constructor and plain records get no factory, so
    // code that creates by type must check that `create` is set.
    if constexpr (std::derived_from<T, Reflected> && std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      t.create = [] { return std::unique_ptr<Reflected>(new T()); };
    }
    if constexpr (std::derived_from<T, Component>) {
      t.cppType = &typeid(T);
      if constexpr (requires { typename T::Self; }) {
        // A class without its own WB_TYPE inherits Self from its base, and the names then differ.
        // Its hook table is left at the default, since its type() still reports the base's
        // TypeInfo and batches for it would never match.
        if constexpr (std::is_same_v<typename T::Self, T>) t.hooks = T::template hookTable<T>();
      }
    }
    Describe<T> d(t);
    // A class with no describe of its own is still a valid type; it just adds no fields or
    // operations.
    if constexpr (Described<T>) T::describe(d);
    return t;
  }();
  return info;
}

}  // namespace wb
