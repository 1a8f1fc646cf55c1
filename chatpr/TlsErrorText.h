// Why a server's certificate was refused, in the user's words: Qt's own texts are English.
#pragma once

#include <QList>
#include <QSslError>
#include <QString>

namespace chatpr {

// One error: self-signed, expired or not yet valid, for another host name, from an authority
// nobody vouches for; any other has a general text.
QString TlsErrorText(const QSslError& error);
// Every error of one handshake, each text once.
QString TlsErrorsText(const QList<QSslError>& errors);

}  // namespace chatpr
