#pragma once
#include <QString>
#include <async/errors.h>
#include <optional>

namespace diary {

// A failed PIN-recovery request, by kind. Its text is "name: message" and never holds the
// request's address or query.
class CustomError : public platform::Exception {
public:
    CustomError(std::optional<QString> message, QString name);

    const std::optional<QString>& message() const { return m_message; }
    const QString& name() const { return m_name; }

private:
    std::optional<QString> m_message;
    QString m_name;
};

// No connection, or any failure without a kind of its own.
class OfflineError : public CustomError {
public:
    OfflineError()
        : CustomError(std::nullopt, QStringLiteral("OfflineError")) {}
};

// No reply within the time limit.
class TimeoutError : public CustomError {
public:
    TimeoutError()
        : CustomError(std::nullopt, QStringLiteral("TimeoutError")) {}
};

// The secure connection could not be set up (for example, an untrusted certificate).
class HandshakeError : public CustomError {
public:
    HandshakeError()
        : CustomError(std::nullopt, QStringLiteral("HandshakeError")) {}
};

// A reply with a status other than 200.
class HttpError : public CustomError {
public:
    explicit HttpError(int statusCode)
        : CustomError(QStringLiteral("Status code: %1").arg(statusCode), QStringLiteral("HttpError"))
        , m_statusCode(statusCode) {}
    int statusCode() const { return m_statusCode; }

private:
    int m_statusCode;
};

} // namespace diary
