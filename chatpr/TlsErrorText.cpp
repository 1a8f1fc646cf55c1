/*
 * Turns Qt's certificate errors into short Korean sentences for the user. Several error codes
 * share one sentence, so the list form compares the finished texts, not the codes, before it joins
 * them.
 */
#include "chatpr/TlsErrorText.h"

#include <QStringList>

namespace chatpr {

QString TlsErrorText(const QSslError& error) {
    switch (error.error()) {
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
            return QStringLiteral("서버의 인증서가 스스로 서명한 것이라 믿을 수 없습니다");
        case QSslError::CertificateExpired:
            return QStringLiteral("서버의 인증서가 만료되었습니다");
        case QSslError::CertificateNotYetValid:
            return QStringLiteral("서버의 인증서가 아직 유효하지 않습니다");
        case QSslError::HostNameMismatch:
            return QStringLiteral("서버의 인증서가 접속한 서버 이름의 것이 아닙니다");
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
        case QSslError::InvalidCaCertificate:
            return QStringLiteral("서버의 인증서를 발급한 기관을 믿을 수 없습니다");
        default:
            return QStringLiteral("서버의 인증서를 받아들일 수 없습니다");
    }
}

QString TlsErrorsText(const QList<QSslError>& errors) {
    QStringList texts;
    for (const QSslError& e : errors) {
        QString text = TlsErrorText(e);
        // One unknown issuer often raises both UnableToGetLocalIssuerCertificate and
        // UnableToVerifyFirstCertificate; they have the same text, which is shown once. Texts keep
        // the order of their first appearance, and an empty list gives an empty string.
        if (!texts.contains(text)) {
            texts << text;
        }
    }
    return texts.join(QStringLiteral("; "));
}

}  // namespace chatpr
