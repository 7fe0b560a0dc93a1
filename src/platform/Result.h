#pragma once

#include <QString>
#include <utility>
#include <variant>

namespace platform {

// An error a caller must handle: where it came from, a code and a readable description.
struct Error {
    QString domain;
    int code = 0;
    QString description;

    bool operator==(const Error&) const = default;
};

// Either a value or the error that prevented it. Callers with an error vocabulary of their
// own (the data service's) give it as E.
template <class T, class E = Error> class Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(E error) : state_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<T>(state_); }
    T&& value() && { return std::get<T>(std::move(state_)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }

    const E& error() const { return std::get<E>(state_); }

private:
    std::variant<T, E> state_;
};

} // namespace platform
