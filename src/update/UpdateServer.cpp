/*
 * Checks whether an update server base address may be used, builds request addresses from it, and
 * opens web pages in the browser with a fallback message. The constructor trims and strictly
 * parses the given text, then `refusalOf` decides once whether the address is usable and keeps the
 * reason. `address()` joins the base's path with one fixed path and keeps the scheme, host and
 * port of the base.
 */
#include "update/UpdateServer.h"

#include "core/ConsoleLog.h"
#include "core/EditorContext.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"

#include <QHostAddress>

#ifndef VARKUNDA_UPDATE_SERVER_DEFAULT
// An empty default leaves the server unconfigured unless the build defines the macro.
#define VARKUNDA_UPDATE_SERVER_DEFAULT ""
#endif

namespace {
bool isLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Returns an empty string when the address is usable. The checks run in order: empty text, then a
// malformed address, then the scheme. The message quotes the text exactly as it was given.
QString refusalOf(const QUrl& base, const QString& text) {
    if (text.trimmed().isEmpty())
        return QStringLiteral("no update server is configured (VARKUNDA_UPDATE_SERVER)");
    // A query or fragment is refused because `address()` replaces only the path and would carry
    // them into every request.
    if (!base.isValid() || base.host().isEmpty() || base.hasQuery() || base.hasFragment())
        return QStringLiteral("the update server \"%1\" is not a web address").arg(text);
    const QString scheme = base.scheme().toLower();
    if (scheme == QStringLiteral("https")) return {};
    if (scheme == QStringLiteral("http") && isLoopbackHost(base.host())) return {};
    return QStringLiteral(
               "the update server \"%1\" is refused: only https:// may be used "
               "outside this computer")
        .arg(text);
}
}  // namespace

QString UpdateServer::ConfiguredBaseAddress() {
    // A variable that is set wins over the build default even when its value is empty, and an
    // empty value then leads to the "not configured" refusal.
    if (qEnvironmentVariableIsSet("VARKUNDA_UPDATE_SERVER"))
        return qEnvironmentVariable("VARKUNDA_UPDATE_SERVER");
    return QStringLiteral(VARKUNDA_UPDATE_SERVER_DEFAULT);
}

UpdateServer::UpdateServer(const QString& baseAddress)
    : base_(baseAddress.trimmed(), QUrl::StrictMode) {
    refusal_ = refusalOf(base_, baseAddress);
}

QUrl UpdateServer::address(const char* path) const {
    QUrl url = base_;
    QString prefix = base_.path();
    while (prefix.endsWith(u'/')) prefix.chop(1);
    url.setPath(prefix + QString::fromLatin1(path));
    return url;
}

void OpenUrl(EditorContext& context, const QString& url) {
    // On success nothing is printed or shown. Only a failed open produces the console line and the
    // message box.
    if (context.shell.openUrl(url)) return;
    context.console.print(QStringLiteral("Could not open %1 in the web browser").arg(url));
    context.dialogs.showMessage(
        QStringLiteral("No web browser could be opened. Please open this address in one:\n") +
        url);
}
