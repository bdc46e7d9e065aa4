#pragma once

#include "models/errors.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// The two requests to the maker's backend: the version information and the
// feedback form. Blocking; called only from short-lived worker threads.
namespace tolvane {

inline constexpr long BACKEND_TIMEOUT_SECONDS = 5;

// The backend cannot be reached or answered badly. Unlike the other errors
// its message is not for the user: it goes to the log and the callers'
// decisions, never shown as it is.
class BackendNetworkError : public Error {
public:
    using Error::Error;
};

// BACKEND_API_BASE without its trailing slashes, or the address set below.
QString backend_base();
// Points every request at another base (tests, the loopback stub); nullopt
// restores the build setting. Returns the previous override.
std::optional<QString> set_backend_base(std::optional<QString> base);

// GET <base>/version?product=tolvane. Any status outside 2xx, a body that is
// not JSON or JSON that is not an object raises BackendNetworkError; an empty
// base raises it without a request.
nlohmann::json version_info();

// POST <base>/feedback with the members in the backend's order. Only a
// status of 500 or more fails; a 4xx refusal's object is returned.
nlohmann::json feedback(const QString &category, const QString &message, const QString &contact_email,
    const QString &app_version, const QString &machine_label);

}  // namespace tolvane
