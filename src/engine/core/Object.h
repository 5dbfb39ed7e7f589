#pragma once
// Every scene object and component is an Object with a slot in one registry. A Ref<T> is a
// slot index plus the slot's generation; when the object is destroyed the generation moves on
// and every Ref to it reads as empty. That makes "is it set" and "is the target gone" one
// plain null check, which much of the game's logic is made of.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace eng {

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0; // 0 never names a live object
    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return generation != 0; }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    // The live object behind an id, or nullptr.
    static Object* resolve(ObjectId id);
    static size_t liveCount();

private:
    ObjectId id_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* object) : id_(object ? object->id() : ObjectId{}) {}
    Ref(const T& object) : id_(object.id()) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : id_(other.id()) {}

    T* get() const { return static_cast<T*>(Object::resolve(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    ObjectId id() const { return id_; }
    static Ref fromId(ObjectId id) {
        Ref r;
        r.id_ = id;
        return r;
    }
    void reset() { id_ = {}; }

private:
    ObjectId id_;
};

} // namespace eng
