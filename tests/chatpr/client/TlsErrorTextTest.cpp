// A secure connection refused for its certificate is told in Korean, like every other reason.
#include "chatpr/TlsErrorText.h"

#include <gtest/gtest.h>

#include <QSslCertificate>
#include <QSslSocket>

#include "tests/chatpr/client/ConnectionFixture.h"

namespace chatpr {
namespace {

using namespace test;

// These texts are shared by both tests, so a change of wording has to be made here once. Several
// error codes lead to the same text.
const QString kSelfSigned = QStringLiteral("서버의 인증서가 스스로 서명한 것이라 믿을 수 없습니다");
const QString kOtherName = QStringLiteral("서버의 인증서가 접속한 서버 이름의 것이 아닙니다");
const QString kUntrusted = QStringLiteral("서버의 인증서를 발급한 기관을 믿을 수 없습니다");

// Checks the mapping alone, without a connection: first one error at a time, then a list of
// errors, in which two codes with the same text must give that text once, joined to the next by ";
// ".
TEST(TlsErrorText, EveryCertificateErrorIsToldInKorean) {
    struct Case {
        QSslError::SslError error;
        QString text;
    };
    const Case cases[] = {
        {QSslError::SelfSignedCertificate, kSelfSigned},
        {QSslError::SelfSignedCertificateInChain, kSelfSigned},
        {QSslError::CertificateExpired, QStringLiteral("서버의 인증서가 만료되었습니다")},
        {QSslError::CertificateNotYetValid,
         QStringLiteral("서버의 인증서가 아직 유효하지 않습니다")},
        {QSslError::HostNameMismatch, kOtherName},
        {QSslError::UnableToGetLocalIssuerCertificate, kUntrusted},
        {QSslError::UnableToGetIssuerCertificate, kUntrusted},
        {QSslError::UnableToVerifyFirstCertificate, kUntrusted},
        {QSslError::CertificateUntrusted, kUntrusted},
        // The rest have one general text.
        {QSslError::CertificateRevoked, QStringLiteral("서버의 인증서를 받아들일 수 없습니다")},
        {QSslError::UnspecifiedError, QStringLiteral("서버의 인증서를 받아들일 수 없습니다")},
    };
    for (const Case& c : cases) {
        QString text = TlsErrorText(QSslError(c.error));
        // Compared as UTF-8 strings so that a failure prints readable Hangul; Qt's own English
        // text is added to tell which error it was.
        EXPECT_EQ(text.toStdString(), c.text.toStdString())
            << QSslError(c.error).errorString().toStdString();
        EXPECT_TRUE(InKorean(text));
    }
    // Errors of one handshake, each told once.
    EXPECT_EQ(TlsErrorsText({QSslError(QSslError::SelfSignedCertificate),
                             QSslError(QSslError::SelfSignedCertificateInChain),
                             QSslError(QSslError::HostNameMismatch)})
                  .toStdString(),
              (kSelfSigned + "; " + kOtherName).toStdString());
}

using TlsRefusal = ConnectionFixture;

// Runs real handshakes against a server whose certificate fails for one chosen reason, and checks
// that the reason reaches the connection's closing report.
TEST_F(TlsRefusal, ARefusedCertificateIsToldInKorean) {
    if (!QSslSocket::supportsSsl()) {
        GTEST_SKIP() << "Qt has no TLS backend here";
    }
    struct Case {
        const char* what;
        std::string names;  // the certificate's
        // The second case trusts the certificate itself, which leaves the name as the one thing
        // wrong with it. Without that trust the self-signed text would be told as well.
        bool authority;     // its certificate trusted as an authority
        QString told;
    };
    const Case cases[] = {
        {"self-signed", "IP:127.0.0.1", false, kSelfSigned},
        {"for another name", "DNS:elsewhere.invalid", true, kOtherName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new server for each case, because the names are written into the certificate it starts
        // with.
        InspircdServer server(InspircdOptions{.tls = true, .tlsNames = c.names});
        ASSERT_TRUE(server.start()) << server.lastError();
        ConnectionSettings s =
            Settings("ircs://127.0.0.1:" + std::to_string(server.tlsPort()), "wary");
        if (c.authority) {
            s.caCertificates =
                QSslCertificate::fromPath(QString::fromStdString(server.certificatePath()));
            // fromPath gives an empty list when it cannot read the file, and the case would then
            // fail for another reason than the one under test.
            ASSERT_EQ(s.caCertificates.size(), 1);
        }
        // The fixture's record outlives a case; without this the first case's reason would still
        // stand in the second's list.
        reasons_.clear();
        // Open succeeds although the handshake is going to fail: the refusal comes later, as a
        // close.
        ASSERT_TRUE(Open(s));
        ASSERT_TRUE(WaitClosed());
        EXPECT_EQ(reasons_, std::vector<Reason>{Reason::TlsFailed});
        EXPECT_EQ(detail_.toStdString(), c.told.toStdString());
    }
}

}  // namespace
}  // namespace chatpr
