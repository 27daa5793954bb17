// The engine under CaseStore: how statement texts are fitted to the server's schema, what one
// connection hears of another's committed changes, and a connection lost to the server.

#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "case_store.h"
#include "connection_text.h"
#include "data_paths.h"
#include "database_access.h"
#include "failure.h"
#include "postgres_engine.h"
#include "postgres_text.h"
#include "test_environment.h"

namespace {

// A second desktop on the same database.
std::unique_ptr<CaseStore> secondConnection(TestEnvironment& env) {
    auto other = std::make_unique<CaseStore>();
    if (TestEnvironment::onServer()) {
        other->open(env.serverDatabase());
    } else {
        other->openFile(env.databaseFile());
    }
    return other;
}

}  // namespace

class EngineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        m_env->openDatabase();
    }
    void cleanup() { m_env.reset(); }

    // The texts reach the server so: names folded, dates in ISO form in date positions only,
    // quoted texts untouched.
    void serverTexts_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("insert, US")
            << "en_US"
            << "insert into Cases (Title,[Due Date],[Call Time]) values "
               "('12/8/2026','12/8/2026','12/8/2026 14:30:00')"
            << "insert into Cases (Title,\"due date\",\"call time\") values "
               "('12/8/2026','2026-12-08','2026-12-08 14:30:00')";
        QTest::newRow("update, Korean") << "ko_KR"
                                        << "update Cases set Title='2026. 12. 8.',[Opened Date]="
                                           "'2026. 12. 8.',[Resolved Date]=NULL where ID=3"
                                        << "update Cases set Title='2026. 12. 8.',\"opened date\"="
                                           "'2026-12-08',\"resolved date\"=NULL where ID=3";
        QTest::newRow("brackets in a text stay")
            << "en_US"
            << "select * from [Open Cases] where Title='[x]'"
            << "select * from \"open cases\" where Title='[x]'";
        QTest::newRow("First in insertion order")
            << "en_US"
            << "SELECT First(Status.Status) AS [MaxID] FROM Status"
            << "SELECT First(Status.Status ORDER BY Status.\"entry\") AS \"maxid\" FROM Status";
    }
    void serverTexts() {
        QFETCH(QString, locale);
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(locale));
        PostgresText::Schema schema;
        schema.dateColumns = {QStringLiteral("cases.due date"), QStringLiteral("cases.call time"),
                              QStringLiteral("cases.opened date"),
                              QStringLiteral("cases.resolved date")};
        schema.insertionOrder.insert(QStringLiteral("status"), QStringLiteral("entry"));
        QCOMPARE(PostgresText::translate(statement, schema), expected);
        try {
            PostgresText::translate(QStringLiteral("update Cases set [Due Date]='soon'"), schema);
            QFAIL("a text that is no date was taken");
        } catch (const Failure& failure) {
            QCOMPARE(failure.description(), QStringLiteral("The text 'soon' is not a date."));
        }
    }

    // Dates in the user's short form of two locales are stored as real dates and shown back
    // exactly as written.
    void datesInTwoLocales_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("date");
        QTest::newRow("United States") << "en_US"
                                       << "12/8/2026";
        QTest::newRow("Korea") << "ko_KR"
                               << "2026. 12. 8.";
    }
    void datesInTwoLocales() {
        QFETCH(QString, locale);
        QFETCH(QString, date);
        QLocale::setDefault(QLocale(locale));
        CaseStore& store = CaseStore::shared();
        store.execute(
            QStringLiteral("insert into Cases (Title,[Due Date]) values ('%1','%1')").arg(date));
        RecordSet rows = store.query(QStringLiteral("select * from [Open Cases]"));
        QCOMPARE(rows.text(QStringLiteral("due date")), date);
        QCOMPARE(rows.text(QStringLiteral("Title")), date);
        QCOMPARE(rows.value(QStringLiteral("Due Date")).toDateTime(),
                 QDateTime(QDate(2026, 12, 8), QTime(0, 0)));
    }

    // Another connection's commit is heard once; the connection's own writes are not news.
    void changesElsewhereAreHeardOnce() {
        Engine& engine = CaseStore::shared().engine();
        QVERIFY(!engine.changedElsewhere());
        CaseStore::shared().execute(QStringLiteral("insert into Status values ('own')"));
        QVERIFY(!engine.changedElsewhere());
        auto other = secondConnection(*m_env);
        other->execute(QStringLiteral("insert into Status values ('theirs')"));
        // The notice travels on its own; wait for it (QTRY_VERIFY would ask twice).
        bool heard = false;
        for (int tries = 0; tries < 100 && !heard; ++tries) {
            heard = engine.changedElsewhere();
            if (!heard) {
                QTest::qWait(20);
            }
        }
        QVERIFY(heard);
        QVERIFY(!engine.changedElsewhere());
    }

    // The rows read for update stay locked: another writer waits or fails until the commit.
    void rowsReadForUpdateAreLocked() {
        CaseStore& store = CaseStore::shared();
        store.execute(QStringLiteral("insert into Cases (Title) values ('T')"));
        store.transaction([&] {
            RecordSet rows;
            rows.open(QStringLiteral("select Title from Cases where ID=1"), store,
                      RecordSet::Lock::ForUpdate);
            QCOMPARE(rows.text(0), QStringLiteral("T"));
            auto other = secondConnection(*m_env);
            if (TestEnvironment::onServer()) {
                other->execute(QStringLiteral("SET lock_timeout = 200"));
            }
            QVERIFY_THROWS_EXCEPTION(
                Failure, other->execute(QStringLiteral("update Cases set Title='U' where ID=1")));
            store.execute(QStringLiteral("update Cases set Title='Mine' where ID=1"));
        });
        QCOMPARE(scalar(QStringLiteral("select Title from Cases")), QStringLiteral("Mine"));
    }

    // A server restart is reported by the statement that meets it; the next one connects again.
    void lostConnectionIsReportedThenRecovered() {
        if (!TestEnvironment::onServer()) {
            QSKIP("a file has no connection to lose");
        }
        auto other = secondConnection(*m_env);
        other->query(
            QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where datname = "
                           "current_database() and pid <> pg_backend_pid()"));
        try {
            CaseStore::shared().execute(QStringLiteral("insert into Status values ('lost')"));
            QFAIL("the lost connection went unnoticed");
        } catch (const Failure& failure) {
            QVERIFY2(failure.description().contains(QStringLiteral("terminat")),
                     qPrintable(failure.description()));
        }
        CaseStore::shared().execute(QStringLiteral("insert into Status values ('again')"));
        QCOMPARE(count(QStringLiteral("Status")), 1);
        // What others did while the connection was away is news.
        QVERIFY(CaseStore::shared().engine().changedElsewhere());
    }

    // No password reaches a message, even from a text libpq cannot read; the session's time
    // limits hold unless the text sets its own.
    void passwordsStayHiddenAndLimitsHold() {
        const QString malformed = QStringLiteral("postgresql://alice:S3cretPw@[::1/helvarine");
        try {
            CaseStore().openServer(malformed);
            QFAIL("a malformed text connected");
        } catch (const Failure& failure) {
            QVERIFY2(!failure.description().contains(QLatin1String("S3cretPw")) &&
                         failure.description().contains(QLatin1String("alice:********@")),
                     qPrintable(failure.description()));
        }
        for (const char* text :
             {"host=db password='S3cret Pw' user=x",
              "postgresql://db/h?user=x&password=S3cret%20Pw", "password = S3cret"}) {
            const QString message = ConnectionText::withoutPasswords(
                QStringLiteral("failed: %1 / S3cret Pw").arg(QLatin1String(text)),
                QLatin1String(text));
            QVERIFY2(!message.contains(QLatin1String("S3cret")), qPrintable(message));
        }
        if (TestEnvironment::onServer()) {
            QCOMPARE(scalar(QStringLiteral("select current_setting('lock_timeout')")),
                     QStringLiteral("5s"));
            QCOMPARE(scalar(QStringLiteral("select current_setting('statement_timeout')")),
                     QStringLiteral("1min"));
            CaseStore own;
            own.openServer(m_env->serverDatabase() +
                           QStringLiteral(" options='-c statement_timeout=2h'"));
            QCOMPARE(own.query(QStringLiteral("select current_setting('statement_timeout') || ' ' "
                                              "|| current_setting('lock_timeout')"))
                         .text(0),
                     QStringLiteral("2h 5s"));  // the text's own options add to the limits
            PostgresEngine::setStatementLimit(std::chrono::seconds(90));
            CaseStore limited;
            limited.openServer(m_env->serverDatabase());
            PostgresEngine::setStatementLimit(std::chrono::seconds(60));
            QCOMPARE(limited.query(QStringLiteral("select current_setting('statement_timeout')"))
                         .text(0),
                     QStringLiteral("90s"));
        }
    }

    // A password in the machine-wide settings file that every account may read is warned of; the
    // file also sets the statement limit.
    void aPasswordReadableByEveryoneIsWarnedOf() {
        QTemporaryDir machine;
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, machine.path());
        const QByteArray server = qgetenv(DataPaths::kServerVariable);
        qunsetenv(DataPaths::kServerVariable);  // the settings file names the server
        const auto restore = qScopeGuard([&server] {
            QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                               QStringLiteral("/etc/xdg"));
            if (!server.isEmpty()) {
                qputenv(DataPaths::kServerVariable, server);
            }
        });
        QSettings(QSettings::SystemScope, QStringLiteral("Orvanta"), QStringLiteral("Orvanta"))
            .setValue(QStringLiteral("Helvarine/Database"),
                      QStringLiteral("postgresql://alice:S3cret@dbhost/helvarine"));
        QFile file(DataPaths::machineSettingsFile());
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY(DatabaseAccess::exposedPasswordWarning().startsWith(
            QStringLiteral("The settings file %1 holds the password").arg(file.fileName())));
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(DatabaseAccess::exposedPasswordWarning(), QString());
        // A text naming two hosts, written without quotes, is read whole.
        QFile plain(DataPaths::machineSettingsFile());
        QVERIFY(plain.open(QIODevice::WriteOnly | QIODevice::Truncate));
        plain.write("[Helvarine]\nDatabase=host=db1,db2 dbname=helvarine\n");
        plain.close();
        QCOMPARE(DataPaths::serverText(), QStringLiteral("host=db1,db2 dbname=helvarine"));
        // The same file sets the statement limit; a value that is no number keeps 60 s.
        QCOMPARE(DataPaths::statementLimit(), std::chrono::seconds(60));
        for (const auto& [value, seconds] : {std::pair{"300", 300}, std::pair{"five", 60}}) {
            QSettings(QSettings::SystemScope, QStringLiteral("Orvanta"), QStringLiteral("Orvanta"))
                .setValue(QStringLiteral("Helvarine/StatementLimit"), QLatin1String(value));
            QCOMPARE(DataPaths::statementLimit(), std::chrono::seconds(seconds));
        }
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(EngineTest)
#include "test_engine.moc"
