/*
 * Sends the version query and the feedback form to the backend and returns the JSON object it
 * answers with. Both requests build their address from the current base, go through the same
 * sender and end in an object check, so transport failures, bad statuses and unreadable bodies all
 * reach callers as BackendNetworkError. The base can be overridden at run time, and a mutex guards
 * the override because requests run on worker threads.
 */
#include "services/backend_client.h"

#include "config.h"
#include "services/http_transfer.h"
#include "services/json_text.h"

#include <mutex>

namespace tolvane {

namespace {

std::mutex g_base_mutex;
// nullopt means the build setting applies. An empty string counts as an override too, and makes
// url_for refuse each request.
std::optional<QString> g_base_override;

// The texts of this module go to the log only; the callers translate their own.
const QString BAD_FORMAT = QStringLiteral("後端回應格式異常");

QString url_for(const QString &endpoint)
{
    const QString base = backend_base();
    if (base.isEmpty())
        throw BackendNetworkError(QStringLiteral("未設定後端位址"));
    return base + u'/' + endpoint;
}

HttpResponse send(const HttpRequest &request)
{
    try {
        return http_request(request);
    } catch (const HttpTransferError &error) {
        throw BackendNetworkError(QString::fromUtf8(error.what()));
    }
}

nlohmann::json parse_json(const std::string &body)
{
    try {
        return nlohmann::json::parse(body);
    } catch (const nlohmann::json::exception &error) {
        throw BackendNetworkError(QString::fromUtf8(error.what()));
    }
}

// A status of 500 or more fails before the body is looked at. Below that only the body counts: a
// 422 with a JSON object is returned, a 404 with an HTML page fails as BAD_FORMAT.
nlohmann::json _parse_response(const HttpResponse &response)
{
    if (response.status >= 500)
        throw BackendNetworkError(QStringLiteral("後端錯誤（HTTP %1）").arg(response.status));
    nlohmann::json answer;
    try {
        answer = nlohmann::json::parse(response.body);
    } catch (const nlohmann::json::exception &) {
        throw BackendNetworkError(BAD_FORMAT);
    }
    if (!answer.is_object())
        throw BackendNetworkError(BAD_FORMAT);
    return answer;
}

nlohmann::json _post_json(const QString &endpoint, const nlohmann::ordered_json &body)
{
    HttpRequest request;
    request.url = url_for(endpoint);
    request.method = "POST";
    request.body = QByteArray::fromStdString(json_text(body));
    request.content_type = "application/json; charset=utf-8";
    request.connect_timeout_s = BACKEND_TIMEOUT_SECONDS;
    request.low_speed_time_s = BACKEND_TIMEOUT_SECONDS;
    return _parse_response(send(request));
}

}  // namespace

QString backend_base()
{
    QString base;
    {
        const std::lock_guard lock(g_base_mutex);
        base = g_base_override.value_or(QString(config::BACKEND_API_BASE));
    }
    // Without this url_for would put two slashes before the endpoint. A base of slashes alone ends
    // up empty, which url_for refuses.
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

std::optional<QString> set_backend_base(std::optional<QString> base)
{
    const std::lock_guard lock(g_base_mutex);
    // After the swap base holds the previous override, so passing the returned value back in
    // restores it.
    std::swap(base, g_base_override);
    return base;
}

nlohmann::json version_info()
{
    HttpRequest request;
    request.url = url_for(QStringLiteral("version?product=") + QString(config::PRODUCT_ID));
    request.connect_timeout_s = BACKEND_TIMEOUT_SECONDS;
    request.low_speed_time_s = BACKEND_TIMEOUT_SECONDS;
    const HttpResponse response = send(request);
    if (response.status < 200 || response.status > 299)
        throw BackendNetworkError(QStringLiteral("HTTP %1").arg(response.status));
    nlohmann::json answer = parse_json(response.body);
    if (!answer.is_object())
        throw BackendNetworkError(BAD_FORMAT);
    return answer;
}

nlohmann::json feedback(const QString &category, const QString &message, const QString &contact_email,
    const QString &app_version, const QString &machine_label)
{
    // ordered_json keeps the members in the order assigned here; a plain json object would sort
    // them by name.
    nlohmann::ordered_json body;
    body["product"] = QString(config::PRODUCT_ID).toStdString();
    body["machine_label"] = machine_label.toStdString();
    body["category"] = category.toStdString();
    body["message"] = message.toStdString();
    body["contact_email"] = contact_email.toStdString();
    body["app_version"] = app_version.toStdString();
    return _post_json(QStringLiteral("feedback"), body);
}

}  // namespace tolvane
