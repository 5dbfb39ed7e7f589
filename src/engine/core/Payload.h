#pragma once
// The payload of a message sent by name: nothing, a float amount, an int amount or a custom
// record (the game's damage pack). The engine carries the record without knowing it.
#include <any>
#include <typeindex>

namespace eng {

enum class PayloadKind { None, Float, Int, Custom };

// A custom payload type may say how an int amount becomes one of it, so that an int sent to
// a component that only handles the record still arrives (as the record's amount).
template <class T>
struct PayloadFromInt; // specialise with: static T make(int amount);

// And the other way: a record that carries an amount reaches a component that only takes an
// int amount (the weapon system's hit points) as that amount.
template <class T>
struct PayloadToInt; // specialise with: static int amount(const T& record);

class Payload {
public:
    Payload() = default;
    Payload(float amount) : kind_(PayloadKind::Float), f_(amount) {}
    Payload(double amount) : kind_(PayloadKind::Float), f_(static_cast<float>(amount)) {}
    Payload(int amount) : kind_(PayloadKind::Int), i_(amount) {}
    template <class T>
        requires(!std::is_arithmetic_v<T> && !std::is_same_v<std::decay_t<T>, Payload>)
    Payload(const T& record)
        : kind_(PayloadKind::Custom), custom_(record), type_(typeid(T)) {
        if constexpr (requires { PayloadToInt<T>::amount(record); }) {
            i_ = PayloadToInt<T>::amount(record);
            carriesInt_ = true;
        }
    }

    PayloadKind kind() const { return kind_; }
    float asFloat() const { return kind_ == PayloadKind::Int ? static_cast<float>(i_) : f_; }
    int asInt() const { return i_; }
    // A custom record with an amount (see PayloadToInt); asInt() gives it.
    bool carriesInt() const { return carriesInt_; }
    std::type_index customType() const { return type_; }
    template <class T>
    const T* custom() const {
        return std::any_cast<T>(&custom_);
    }

private:
    PayloadKind kind_ = PayloadKind::None;
    float f_ = 0.0f;
    int i_ = 0;
    bool carriesInt_ = false;
    std::any custom_;
    std::type_index type_{typeid(void)};
};

} // namespace eng
