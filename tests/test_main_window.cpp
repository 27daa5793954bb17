// The main window's start-up and shut-down, the stored settings, and the case list with its
// sorting and pointer rule, the find field, overdue cases, the CSV export, keys and tooltips.

#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFocusFrame>
#include <QHeaderView>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolTip>
#include <memory>
#include <optional>

#include "case_editor.h"
#include "case_store.h"
#include "data_paths.h"
#include "date_text.h"
#include "globals.h"
#include "main_window.h"
#include "overdue.h"
#include "report_list.h"
#include "scripted_prompts.h"
#include "test_environment.h"
#include "window_controls.h"
#include "window_dressing.h"

namespace {

QByteArray fileDigest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void addPeopleAndLookups() {
    execute(QStringLiteral(
        "insert into Employees ([First Name],[Last Name]) values ('John','Wilson')"));
    execute(QStringLiteral(
        "insert into Employees ([First Name],[Last Name]) values ('Daniel','Carter')"));
    execute(QStringLiteral(
        "insert into Customers ([First Name],[Last Name]) values ('Hanna','Simmons')"));
}

void addCase(const QString& title, const QString& resolved = QStringLiteral("NULL")) {
    execute(
        QStringLiteral("insert into Cases (Title,[Assigned To],[Opened By],[Opened Date],Status,"
                       "Category,Priority,Comments,[Due Date],KB,[Resolved Date],Customer,"
                       "[Call Time]) values ('%1',1,2,'12/7/2026','Open','General','High','',"
                       "'12/24/2026','KB1',%2,1,'12/7/2026')")
            .arg(QString(title).replace(QLatin1Char('\''), QLatin1String("''")), resolved));
}

// A case written by another program on the same file (dates as the file stores them).
QString otherUsersCase(const char* title) {
    return QStringLiteral(
               "insert into Cases (Title,[Assigned To],[Opened By],[Opened Date],"
               "Status,Category,Priority,Comments,[Due Date],KB,Customer,[Call Time]) "
               "values ('%1',1,2,'2026-12-07','Open','General','High','','2026-12-24',"
               "'KB1',1,'2026-12-07')")
        .arg(QLatin1String(title));
}

// The calling thread as an account outside the data folder's group would be: root without the
// capabilities that pass over file permissions, so that a folder of another owner and group
// refuses it. Restored when it goes out of scope.
class WithoutFileOverride {
public:
    WithoutFileOverride() {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &m_header, m_saved.data()) != 0) {
            return;
        }
        std::array<__user_cap_data_struct, 2> lowered = m_saved;
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
            lowered[0].effective &= ~(1u << capability);
        }
        m_dropped = syscall(SYS_capset, &m_header, lowered.data()) == 0;
    }
    ~WithoutFileOverride() {
        if (m_dropped) {
            syscall(SYS_capset, &m_header, m_saved.data());
        }
    }
    bool dropped() const { return m_dropped; }

private:
    __user_cap_header_struct m_header{};
    std::array<__user_cap_data_struct, 2> m_saved{};
    bool m_dropped = false;
};

// Claims every key for the field it watches, as a line edit claims the keys it edits with.
class ClaimEveryKey : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
        }
        return false;
    }
};

QStringList columnTexts(const MainWindow& form, int column) {
    QStringList texts;
    for (int row = 0; row < ui(form).caseList->rows().count(); ++row) {
        texts.append(ui(form).caseList->rows().text(row, column));
    }
    return texts;
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    ScriptedPrompts m_prompts;
    std::unique_ptr<MainWindow> m_form;
    bool m_ended = false;

    MainWindow& newForm() {
        m_form = std::make_unique<MainWindow>(m_prompts, m_env->settings(),
                                              TestEnvironment::programFolder());
        m_form->setProgramEnd([this] { m_ended = true; });
        return *m_form;
    }

    MainWindow& startedForm() {
        MainWindow& form = newForm();
        form.load();
        return form;
    }

    // Prepares the database before the program starts, as an earlier run would have left it.
    template <class Fill>
    void prepareDatabase(Fill fill) {
        m_env->openDatabase();
        fill();
        m_env->closeDatabase();
    }

    void expectBoxes(int count) {
        for (int i = 0; i < count; ++i) {
            m_prompts.answer(Prompts::Answer::Ok);
        }
    }

private Q_SLOTS:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        m_prompts.clear();
        m_ended = false;
    }

    void cleanup() {
        m_form.reset();
        m_env.reset();
        expectNothingUnexpected(m_prompts);
    }

    void firstStartMakesFoldersAndDatabase() {
        MainWindow& form = startedForm();
        QVERIFY(m_prompts.boxes().empty());
        const QFileInfo product(m_env->dataRoot() + QStringLiteral("/Orvanta/Helvarine"));
        QVERIFY(product.isDir());
        QCOMPARE(fileDigest(m_env->databaseFile()), fileDigest(TestEnvironment::templateFile()));
        const QStringList leftovers =
            QDir(product.filePath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        QCOMPARE(leftovers, QStringList{QStringLiteral("dbData.mdb")});

        QCOMPARE(form.windowTitle(), QStringLiteral("Helvarine"));
        QCOMPARE(m_prompts.applicationTitle(), QStringLiteral("Helvarine"));
        QCOMPARE(CaseStore::shared().state(), 1);
        const QStringList headers{QStringLiteral("ID"),
                                  QStringLiteral("Title"),
                                  QStringLiteral("Customer"),
                                  QStringLiteral("Assigned To"),
                                  QStringLiteral("Priority"),
                                  QStringLiteral("Status"),
                                  QStringLiteral("Category"),
                                  QStringLiteral("Due Date"),
                                  QStringLiteral("Opened Date"),
                                  QStringLiteral("KB"),
                                  QStringLiteral("Resolved Time"),
                                  QStringLiteral("Opened By")};
        QCOMPARE(ui(form).caseList->rows().columnCount(), 12);
        for (int column = 0; column < 12; ++column) {
            QCOMPARE(ui(form).caseList->rows().header(column), headers[column]);
            QCOMPARE(ui(form).caseList->columnWidthTwips(column), column == 0 ? 1200.0 : 1500.0);
        }
        QCOMPARE(ui(form).caseList->rows().count(), 0);
        QCOMPARE(form.windowStateCode(), 0);
        QVERIFY(!form.layoutChanged());
    }

    // Without a database, start-up keeps its boxes but the first says the cause and the remedy;
    // the empty list says that no database is open, and a command says so in one box, touching
    // nothing. On the file: an account outside the data folder's group; on the server: a server
    // that does not answer, named without the password of the connection text.
    void withoutDatabaseOneBoxSaysWhy() {
        QList<int> startLines{144, 178};
        QString cause;
        QString folder = m_env->dataRoot() + QStringLiteral("/Orvanta/Helvarine");
        std::optional<WithoutFileOverride> outside;
        if (TestEnvironment::onServer()) {
            qputenv(DataPaths::kServerVariable,
                    "postgresql://alice:S3cretPw@127.0.0.1:1/helvarine?connect_timeout=5");
            cause = QStringLiteral(
                "The database server named by the connection text (host 127.0.0.1, port 1, "
                "database helvarine) does not answer. Ask its administrator whether it runs and "
                "can be reached from this computer.");
        } else {
            if (geteuid() != 0) {
                QSKIP("plays an account outside a group by root without its file capabilities");
            }
            // The folder as set-up leaves it, with its database, owned by another account.
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::copy(TestEnvironment::templateFile(), m_env->databaseFile()));
            const uid_t owner = getpwnam("nobody")->pw_uid;
            const gid_t group = getgrnam("nogroup")->gr_gid;
            for (const QString& path : {folder, m_env->databaseFile()}) {
                QCOMPARE(chown(QFile::encodeName(path).constData(), owner, group), 0);
            }
            QCOMPARE(chmod(QFile::encodeName(folder).constData(), 02770), 0);
            outside.emplace();
            QVERIFY(outside->dropped());
            startLines.prepend(110);
            cause =
                QStringLiteral(
                    "The data folder %1 is shared by the members of the group nogroup, and the "
                    "account root is not one of them. An administrator adds the account with\n\n"
                    "    sudo usermod -aG nogroup root\n\nThen root logs out and in again.")
                    .arg(folder);
        }
        expectBoxes(static_cast<int>(startLines.size()));
        MainWindow& form = startedForm();
        QCOMPARE(errorLines(m_prompts), startLines);
        const QStringList texts = m_prompts.texts();
        QVERIFY2(texts[0].contains("\n\n" + cause + "\r\nin Casewright"), qPrintable(texts[0]));
        QCOMPARE(texts.filter(cause).size(), 1);
        QVERIFY(!texts.join(QString()).contains(QLatin1String("S3cretPw")));
        QCOMPARE(ui(form).caseList->emptyText(), "No database is open.\n\n" + cause);

        m_prompts.clear();
        expectBoxes(1);
        showActive(form);
        QTest::keyClick(&form, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(m_prompts.texts(),
                 QStringList{"No database is open, so this cannot be done.\n\n" + cause});
        QCOMPARE(m_prompts.boxes()[0].icon, Prompts::Icon::Warning);
        QVERIFY(m_prompts.modalWindows().isEmpty());
        if (outside) {
            outside.reset();
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                     QStringList{QStringLiteral("dbData.mdb")});
            QCOMPARE(fileDigest(m_env->databaseFile()),
                     fileDigest(TestEnvironment::templateFile()));
        }
    }

    // The machine-wide folder is shared through its group, never with every user: whatever the
    // umask, the program makes the product folder 2770 and the database 0660, and SQLite's
    // journal beside it takes the database's mode. In a folder that set-up prepared, the
    // database and its journal take the folder's group.
    void firstStartSharesThroughTheGroup_data() {
        QTest::addColumn<bool>("prepared");
        QTest::newRow("clean machine") << false;
        QTest::newRow("folder prepared by set-up") << true;
    }
    void firstStartSharesThroughTheGroup() {
        QFETCH(bool, prepared);
        const QString product = m_env->dataRoot() + QStringLiteral("/Orvanta/Helvarine");
        const unsigned group = prepared ? 4242 : ::getegid();
        if (prepared) {
            QVERIFY(QDir().mkpath(product));
            QVERIFY(::chmod(QFile::encodeName(product).constData(), 02770) == 0);
            if (::chown(QFile::encodeName(product).constData(), ::getuid(), group) != 0) {
                QSKIP("only root can give the folder another group");
            }
        }
        const mode_t umask = ::umask(077);
        startedForm();
        ::umask(umask);
        QVERIFY(m_prompts.boxes().empty());
        if (!prepared) {
            QCOMPARE(modeOf(m_env->dataRoot() + QStringLiteral("/Orvanta")), 0755u);
        }
        QCOMPARE(modeOf(product), 02770u);
        QCOMPARE(modeOf(m_env->databaseFile()), 0660u);
        QCOMPARE(groupOf(m_env->databaseFile()), group);

        execute(QStringLiteral("BEGIN"));
        execute(QStringLiteral("insert into [Status] values ('journal')"));
        const QString journal = m_env->databaseFile() + QStringLiteral("-journal");
        QCOMPARE(modeOf(journal), 0660u);
        QCOMPARE(groupOf(journal), group);
        execute(QStringLiteral("ROLLBACK"));
    }

    // A data root whose path holds ";", even the connection text's own ";JET OLEDB:", opens.
    void dataRootWithSemicolonsOpens_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("semicolon") << "portable;copy";
        QTest::newRow("option name") << "odd;JET OLEDB:Database Password=x;y";
    }
    void dataRootWithSemicolonsOpens() {
        QFETCH(QString, folder);
        const QString root = m_env->dataRoot() + QLatin1Char('/') + folder;
        QVERIFY(QDir().mkpath(root));
        qputenv(Globals::kDataRootVariable, QFile::encodeName(root));
        MainWindow& form = startedForm();
        QVERIFY2(m_prompts.boxes().empty(), qPrintable(m_prompts.texts().join('\n')));
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/Orvanta/Helvarine/dbData.mdb")));
        execute(QStringLiteral("insert into Cases (Title) values ('Portable')"));
        form.loadCases();
        QCOMPARE(ui(form).caseList->rows().count(), 1);
    }

    void buttonsStandInTheirDesignedPlaces() {
        MainWindow& form = newForm();
        // 15 twips a pixel at 96 dpi: the designed layout of the normal window.
        QCOMPARE(ui(form).caseList->geometry(), QRect(8, 8, 784, 365));
        QCOMPARE(ui(form).addButton->geometry(), QRect(8, 379, 256, 27));
        QCOMPARE(ui(form).helpButton->geometry(), QRect(536, 413, 256, 27));
        QCOMPARE(ui(form).sampleDataButton->text(), QStringLiteral("Load Sample/Example Data"));
        QCOMPARE(form.size(), QSize(800, 447));
        QCOMPARE(ui(form).editButton->font().pointSizeF(), 11.25);
        QVERIFY(ui(form).editButton->font().bold());
        QCOMPARE(ui(form).caseList->font().pointSizeF(), 9.0);
        // Tab order: the list, then Add, Edit, Delete, Reports, Sample data, Help.
        const QList<QWidget*> controls{ui(form).caseList,      ui(form).addButton,
                                       ui(form).editButton,    ui(form).deleteButton,
                                       ui(form).reportsButton, ui(form).sampleDataButton,
                                       ui(form).helpButton};
        QList<QWidget*> chain;
        QWidget* widget = ui(form).caseList;
        do {
            if (controls.contains(widget)) {
                chain.append(widget);
            }
            widget = widget->nextInFocusChain();
        } while (widget != ui(form).caseList);
        QCOMPARE(chain, controls);
    }

    void existingDatabaseIsNeverOverwritten() {
        prepareDatabase([] {
            addPeopleAndLookups();
            addCase(QStringLiteral("Kept from last run"));
        });
        const QByteArray before = fileDigest(m_env->databaseFile());
        MainWindow& form = startedForm();
        QVERIFY(m_prompts.boxes().empty());
        QCOMPARE(columnTexts(form, 1), QStringList{QStringLiteral("Kept from last run")});
        m_env->closeDatabase();
        QCOMPARE(fileDigest(m_env->databaseFile()), before);
    }

    void plainFileNamedLikeTheFolderCountsAsExisting() {
        QFile blocker(m_env->dataRoot() + QStringLiteral("/Orvanta"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        expectBoxes(4);
        startedForm();
        // Nothing is made at 102; the product folder (106), the copy (110), the connection (144)
        // and the list (178) each report, and the window still loads.
        QCOMPARE(boxLines(m_prompts), (QList<int>{106, 110, 144, 178}));
        QVERIFY(m_prompts.texts()[0].contains(QStringLiteral("cannot create the folder")));
        QVERIFY(m_prompts.texts()[0].contains(
            QStringLiteral("in Casewright2021/08/31.Form1.Form_Load ")));
        QVERIFY(QFileInfo(blocker.fileName()).isFile());
    }

    void missingTemplateIsReportedAndStartUpGoesOn() {
        // A program folder without dbBlank.mdb.
        QTemporaryDir emptyProgramFolder;
        m_form =
            std::make_unique<MainWindow>(m_prompts, m_env->settings(), emptyProgramFolder.path());
        expectBoxes(3);
        m_form->load();
        QCOMPARE(boxLines(m_prompts), (QList<int>{110, 144, 178}));
        QVERIFY(m_prompts.texts()[0].contains(QStringLiteral("dbBlank.mdb")));
        QCOMPARE(ui(*m_form).caseList->rows().columnCount(), 12);
        QVERIFY(!QFileInfo::exists(m_env->databaseFile()));
    }

    void fileThatIsNotADatabaseIsReportedAndLeftAsItWas() {
        QDir().mkpath(m_env->dataRoot() + QStringLiteral("/Orvanta/Helvarine"));
        QFile notADatabase(m_env->databaseFile());
        QVERIFY(notADatabase.open(QIODevice::WriteOnly));
        notADatabase.write(QByteArray("These are my notes, not a database.\n").repeated(200));
        notADatabase.close();
        const QByteArray before = fileDigest(m_env->databaseFile());
        expectBoxes(2);
        startedForm();
        QCOMPARE(boxLines(m_prompts), (QList<int>{144, 178}));
        QVERIFY(m_prompts.texts()[0].startsWith(QStringLiteral("file is not a database")));
        m_form->shutDown();
        QCOMPARE(fileDigest(m_env->databaseFile()), before);
        QVERIFY(!QFileInfo::exists(m_env->databaseFile() + QStringLiteral("-journal")));
    }

    void unreachableServerIsReportedAndNoLocalFileIsMade() {
        qputenv("HELVARINE_DATABASE", "host=/nonexistent/helvarine dbname=cases connect_timeout=2");
        expectBoxes(2);
        startedForm();
        qunsetenv("HELVARINE_DATABASE");
        QCOMPARE(boxLines(m_prompts), (QList<int>{144, 178}));
        QVERIFY2(m_prompts.texts()[0].contains(QStringLiteral("/nonexistent/helvarine")),
                 qPrintable(m_prompts.texts()[0]));
        QVERIFY(!QFileInfo::exists(m_env->dataRoot() + QStringLiteral("/Orvanta")));
        QCOMPARE(ui(*m_form).caseList->rows().count(), 0);
    }

    void linkPlantedAtTheDatabasePathIsNotFollowed() {
        QDir().mkpath(m_env->dataRoot() + QStringLiteral("/Orvanta/Helvarine"));
        const QString target = m_env->dataRoot() + QStringLiteral("/elsewhere.mdb");
        QVERIFY(QFile::link(target, m_env->databaseFile()));
        expectBoxes(3);
        startedForm();
        QCOMPARE(boxLines(m_prompts), (QList<int>{110, 144, 178}));
        QVERIFY(m_prompts.texts()[0].contains(QStringLiteral("already exists")));
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(QFileInfo(m_env->databaseFile()).isSymLink());
    }

    void missingViewIsReportedAsTheLoadLineThatCalledTheList() {
        prepareDatabase([] { execute(QStringLiteral("drop view [Cases Extended]")); });
        expectBoxes(1);
        startedForm();
        QCOMPARE(
            m_prompts.texts(),
            QStringList{engineSays(QStringLiteral("no such table: Cases Extended")) +
                        QStringLiteral("\r\nin Casewright2021/08/31.Form1.Form_Load at line 178\r\r"
                                       "Please email screenshot of this message to "
                                       "support@orvanta.example")});
    }

    void settingsRoundTrip() {
        m_env->settings().setValue(QStringLiteral("Helvarine/ColumnHeaders2"),
                                   QStringLiteral("1234.5"));
        MainWindow& form = startedForm();
        ui(form).caseList->header()->resizeSection(2, 150);  // the user widens "Customer"
        form.setWindowState(Qt::WindowMinimized);            // and closes the window minimized
        form.shutDown();
        QVERIFY(!CaseStore::hasShared());
        m_env->reopenSettings();
        QSettings& stored = m_env->settings();
        QCOMPARE(stored.value(QStringLiteral("Helvarine/ColumnHeaders1")).toString(),
                 QStringLiteral("1200"));
        QCOMPARE(stored.value(QStringLiteral("Helvarine/ColumnHeaders2")).toString(),
                 QStringLiteral("1234.5"));
        QCOMPARE(stored.value(QStringLiteral("Helvarine/ColumnHeaders3")).toString(),
                 QStringLiteral("2250"));
        QCOMPARE(stored.value(QStringLiteral("Helvarine/ColumnHeaders12")).toString(),
                 QStringLiteral("1500"));
        QCOMPARE(stored.value(QStringLiteral("Helvarine/WindowState")).toString(),
                 QStringLiteral("1"));

        MainWindow& again = startedForm();
        QCOMPARE(ui(again).caseList->columnWidthTwips(2), 2250.0);
        QCOMPARE(again.windowStateCode(), 1);
        QVERIFY(again.layoutChanged());
    }

    void maximizedStateIsRestored_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("2") << "2";
        QTest::newRow("2.0, a number all the same") << "2.0";
    }
    void maximizedStateIsRestored() {
        QFETCH(QString, stored);
        m_env->settings().setValue(QStringLiteral("Helvarine/WindowState"), stored);
        MainWindow& form = startedForm();
        QCOMPARE(form.windowStateCode(), 2);
        QVERIFY(form.layoutChanged());
        form.shutDown();
        m_env->reopenSettings();
        QCOMPARE(m_env->settings().value(QStringLiteral("Helvarine/WindowState")).toString(),
                 QStringLiteral("2"));
    }

    void badSettingIsReportedAtItsLine_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("line");
        QTest::newRow("first width not a number") << "ColumnHeaders1"
                                                  << "abc" << 170;
        QTest::newRow("later width not a number") << "ColumnHeaders5"
                                                  << "wide" << 174;
        QTest::newRow("negative width") << "ColumnHeaders7"
                                        << "-300" << 174;
        QTest::newRow("huge width") << "ColumnHeaders9"
                                    << "1e30" << 174;
        QTest::newRow("state not a number") << "WindowState"
                                            << "max" << 180;
        QTest::newRow("unknown state") << "WindowState"
                                       << "7" << 180;
    }

    void badSettingIsReportedAtItsLine() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, line);
        m_env->settings().setValue(QStringLiteral("Helvarine/") + key, value);
        expectBoxes(1);
        MainWindow& form = startedForm();
        QCOMPARE(boxLines(m_prompts), QList<int>{line});
        QVERIFY(m_prompts.texts()[0].contains(value));
        // Every other column has its width, and the window its normal state.
        QCOMPARE(ui(form).caseList->columnWidthTwips(1), 1500.0);
        QCOMPARE(form.windowStateCode(), 0);
        QVERIFY(!form.layoutChanged());
        QCOMPARE(ui(form).caseList->rows().columnCount(), 12);
    }

    // The file needs nothing of the program: another tool writes a case with ISO 8601 dates,
    // and the list shows them in the user's short form.
    void caseWrittenByAnotherToolIsListedWithItsDates() {
        prepareDatabase([] { addPeopleAndLookups(); });
        SKIP_ON_SERVER("other tools of the file");
        QCOMPARE(executeAsOtherTool(
                     m_env->databaseFile(),
                     QStringLiteral("insert into Cases (Title,[Assigned To],[Opened By],Customer,"
                                    "[Opened Date],[Due Date],[Resolved Date]) values ('By the "
                                    "shell',1,2,1,'2026-12-07','2026-12-20','2026-12-09 14:30:00');"
                                    "update Cases set [Due Date]='2026-12-24' where ID=1;")),
                 QString());
        MainWindow& form = startedForm();
        QVERIFY(m_prompts.boxes().empty());
        QCOMPARE(ui(form).caseList->rows().count(), 1);
        QCOMPARE(ui(form).caseList->rows().text(0, 1), QStringLiteral("By the shell"));
        QCOMPARE(ui(form).caseList->rows().text(0, 7), QStringLiteral("12/24/2026"));
        QCOMPARE(ui(form).caseList->rows().text(0, 8), QStringLiteral("12/7/2026"));
        QCOMPARE(ui(form).caseList->rows().text(0, 10), QStringLiteral("12/9/2026 14:30:00"));
    }

    void listShowsEveryCaseWithNullsEmpty() {
        prepareDatabase([] {
            addPeopleAndLookups();
            addCase(QStringLiteral("O'Brien's printer"));
            addCase(QStringLiteral("Resolved one"), QStringLiteral("'12/9/2026'"));
            // A case whose people were deleted and whose texts are NULL.
            execute(
                QStringLiteral("insert into Cases (Title,[Assigned To],[Opened By],Customer) "
                               "values ('Orphan',99,98,97)"));
        });
        MainWindow& form = startedForm();
        QCOMPARE(ui(form).caseList->rows().count(), 3);
        const QStringList first{QStringLiteral("1"),
                                QStringLiteral("O'Brien's printer"),
                                QStringLiteral("Hanna Simmons"),
                                QStringLiteral("John Wilson"),
                                QStringLiteral("High"),
                                QStringLiteral("Open"),
                                QStringLiteral("General"),
                                QStringLiteral("12/24/2026"),
                                QStringLiteral("12/7/2026"),
                                QStringLiteral("KB1"),
                                QString(),
                                QStringLiteral("Daniel Carter")};
        for (int column = 0; column < 12; ++column) {
            QCOMPARE(ui(form).caseList->rows().text(0, column), first[column]);
        }
        QCOMPARE(ui(form).caseList->rows().text(1, 10), QStringLiteral("12/9/2026"));
        QCOMPARE(ui(form).caseList->rows().text(2, 1), QStringLiteral("Orphan"));
        QCOMPARE(ui(form).caseList->rows().text(2, 4), QString());  // NULL priority
        QCOMPARE(ui(form).caseList->rows().text(2, 7), QString());  // NULL due date
        QVERIFY(!(ui(form).caseList->rows().flags(ui(form).caseList->rows().index(0, 0)) &
                  Qt::ItemIsEditable));
    }

    void headerClicksSortByShownText() {
        prepareDatabase([] {
            addPeopleAndLookups();
            const QStringList titles{QStringLiteral("delta"), QStringLiteral("Alpha"),
                                     QStringLiteral("charlie"), QStringLiteral("Bravo")};
            for (int i = 0; i < 10; ++i) {
                addCase(titles[i % 4]);
            }
        });
        MainWindow& form = startedForm();
        QCOMPARE(columnTexts(form, 0).first(), QStringLiteral("1"));  // unsorted: the query's order
        QVERIFY(!ui(form).caseList->rows().sorted());

        form.sortByColumn(1);  // "ID" ascending, as numbers: "9" before "10"
        QCOMPARE(columnTexts(form, 0),
                 (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        form.sortByColumn(1);  // again: descending
        QCOMPARE(columnTexts(form, 0),
                 (QStringList{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
        QCOMPARE(ui(form).caseList->rows().sortOrder(), Qt::DescendingOrder);

        form.sortByColumn(2);  // another column starts ascending again, letter case ignored
        QCOMPARE(ui(form).caseList->rows().sortKey(), 1);
        QCOMPARE(ui(form).caseList->rows().sortOrder(), Qt::AscendingOrder);
        QCOMPARE(columnTexts(form, 1).mid(0, 4), (QStringList{"Alpha", "Alpha", "Alpha", "Bravo"}));
        // Equal titles keep the query's order.
        QCOMPARE(columnTexts(form, 0).mid(0, 3), (QStringList{"2", "6", "10"}));

        // A reload after a change keeps the list sorted by the same column and order.
        addCase(QStringLiteral("Aardvark"));
        form.loadCases();
        QCOMPARE(ui(form).caseList->rows().count(), 11);
        QCOMPARE(columnTexts(form, 1).first(), QStringLiteral("Aardvark"));
        QVERIFY(ui(form).caseList->rows().sorted());
    }

    void dateColumnsSortAsDatesWithEmptyCellsFirst() {
        prepareDatabase([] {
            addPeopleAndLookups();
            for (int i = 0; i < 4; ++i) {
                addCase(QStringLiteral("case"));
            }
            execute(QStringLiteral("update Cases set [Due Date]='12/9/2026' where ID=1"));
            execute(QStringLiteral("update Cases set [Due Date]=NULL where ID=2"));
            execute(QStringLiteral("update Cases set [Due Date]='12/27/2026' where ID=3"));
            execute(QStringLiteral("update Cases set [Due Date]='1/2/2027 08:30:00' where ID=4"));
        });
        MainWindow& form = startedForm();
        form.sortByColumn(8);
        QCOMPARE(columnTexts(form, 7),
                 (QStringList{"", "12/9/2026", "12/27/2026", "1/2/2027 08:30:00"}));
        form.sortByColumn(8);
        QCOMPARE(columnTexts(form, 0), (QStringList{"4", "3", "1", "2"}));
        // The order holds through a reload.
        form.loadCases();
        QCOMPARE(columnTexts(form, 0), (QStringList{"4", "3", "1", "2"}));
    }

    void aRowIsSelectedAfterEveryLoad() {
        prepareDatabase([] {
            addPeopleAndLookups();
            addCase(QStringLiteral("a"));
            addCase(QStringLiteral("b"));
        });
        MainWindow& form = startedForm();
        QCOMPARE(ui(form).caseList->selectedPosition(), 0);
        ui(form).caseList->selectPosition(1);
        form.loadCases();
        QCOMPARE(ui(form).caseList->rows().text(ui(form).caseList->selectedPosition(), 0),
                 QStringLiteral("2"));
        execute(QStringLiteral("delete from Cases where ID=2"));
        form.loadCases();
        QCOMPARE(ui(form).caseList->selectedPosition(), 0);
    }

    void sortKeepsTheSelectedCaseSelected() {
        prepareDatabase([] {
            addPeopleAndLookups();
            addCase(QStringLiteral("b"));
            addCase(QStringLiteral("a"));
            addCase(QStringLiteral("c"));
        });
        MainWindow& form = startedForm();
        ui(form).caseList->selectPosition(0);  // case 1, "b"
        form.sortByColumn(2);
        const int selected = ui(form).caseList->selectedPosition();
        QCOMPARE(selected, 1);
        QCOMPARE(ui(form).caseList->rows().text(selected, 0), QStringLiteral("1"));
    }

    void pointerRule() {
        MainWindow& form = startedForm();
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(ui(form).addButton, &enter);
        QCOMPARE(form.cursor().shape(), Qt::BitmapCursor);  // the hand from HAND-M.CUR
        QCoreApplication::sendEvent(ui(form).caseList->viewport(), &enter);
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
        form.setCursor(Qt::WaitCursor);
        QCoreApplication::sendEvent(ui(form).helpButton, &enter);
        QCOMPARE(form.cursor().shape(), Qt::WaitCursor);  // the hourglass is never replaced
        QCoreApplication::sendEvent(ui(form).caseList->viewport(), &enter);
        QCOMPARE(form.cursor().shape(), Qt::WaitCursor);
    }

    void closingSavesClosesAndEnds() {
        MainWindow& form = startedForm();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.close();
        QVERIFY(m_ended);
        QVERIFY(!CaseStore::hasShared());
        m_env->reopenSettings();
        QCOMPARE(m_env->settings().value(QStringLiteral("Helvarine/WindowState")).toString(),
                 QStringLiteral("0"));
    }

    void closingWithoutConnectionReportsAndGoesOn() {
        MainWindow& form = newForm();
        expectBoxes(2);
        form.shutDown();  // never loaded: no connection to ask or to close
        QCOMPARE(boxLines(m_prompts), (QList<int>{108, 108}));
        m_env->reopenSettings();
        QCOMPARE(m_env->settings().value(QStringLiteral("Helvarine/WindowState")).toString(),
                 QStringLiteral("0"));
    }

    void repairThenStopQuestionDecidesWhetherStartUpGoesOn_data() {
        QTest::addColumn<bool>("stop");
        QTest::newRow("Yes: ends before the window shows") << true;
        QTest::newRow("No: start-up goes on") << false;
    }
    void repairThenStopQuestionDecidesWhetherStartUpGoesOn() {
        QFETCH(bool, stop);
        // A program folder of its own: the template and a repair package for either width, a
        // script that notes the window style it was started with beside itself.
        QTemporaryDir programFolder;
        QVERIFY(QFile::copy(TestEnvironment::templateFile(),
                            programFolder.filePath(QStringLiteral("dbBlank.mdb"))));
        for (const QString& name :
             {QStringLiteral("ADOFix64.msu"), QStringLiteral("ADOFix86.msu")}) {
            QFile package(programFolder.filePath(name));
            QVERIFY(package.open(QIODevice::WriteOnly));
            package.write("printf %s \"$HELVARINE_WINDOW_STYLE\" > \"$(dirname \"$0\")/ran\"\n");
        }
        m_form = std::make_unique<MainWindow>(m_prompts, m_env->settings(), programFolder.path());
        m_form->setProgramEnd([this] { m_ended = true; });
        m_form->setLibraryCheck([] { return false; });
        // "repair it now?" Yes, then "stop software now?" as the row says.
        m_prompts.answer(Prompts::Answer::Yes);
        m_prompts.answer(stop ? Prompts::Answer::Yes : Prompts::Answer::No);
        m_form->load();

        QCOMPARE(m_prompts.texts(),
                 (QStringList{QStringLiteral("Error #193: ADO is not properly installed on this "
                                             "computer. \r\nYou need to have it installed to use "
                                             "this software without error.\r\n\r\nWould you like "
                                             "to repair it now?"),
                              QStringLiteral("ADO is fixed on this computer. \r\nYou need to "
                                             "restart your computer and software.\r\n\r\nWould "
                                             "you like to stop software now?")}));
        QCOMPARE(m_prompts.boxes().front().caption, QStringLiteral("Helvarine"));
        QCOMPARE(m_prompts.boxes().front().buttons, Prompts::Buttons::YesNo);
        QFile ran(programFolder.filePath(QStringLiteral("ran")));
        QVERIFY(ran.open(QIODevice::ReadOnly));
        QCOMPARE(ran.readAll(), QByteArray("0"));  // run hidden, and waited for
        QCOMPARE(m_ended, stop);
        QCOMPARE(m_form->programEnded(), stop);
        QVERIFY(!m_form->isVisible());
        if (stop) {
            // No further start-up step ran: no caption, no connection, no columns, no state.
            QVERIFY(m_form->windowTitle().isEmpty());
            QVERIFY(!CaseStore::hasShared());
            QCOMPARE(ui(*m_form).caseList->rows().columnCount(), 0);
        } else {
            QCOMPARE(m_form->windowTitle(), QStringLiteral("Helvarine"));
            QCOMPARE(CaseStore::shared().state(), 1);
            QCOMPARE(ui(*m_form).caseList->rows().columnCount(), 12);
        }
        m_env->settings().sync();
        QCOMPARE(m_env->settings().allKeys(), QStringList());  // nothing saved either way
    }

    // Another user's committed change reaches the list by itself, where the list stands: the
    // selected case, the sort and the scroll position stay.
    void listFollowsOtherPeoplesChanges() {
        prepareDatabase([] {
            addPeopleAndLookups();
            for (int n = 1; n <= 60; ++n) {
                addCase(QStringLiteral("Case %1").arg(n, 2, 10, QLatin1Char('0')));
            }
        });
        MainWindow& form = startedForm();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        ReportListView* list = ui(form).caseList;
        form.sortByColumn(2);
        form.sortByColumn(2);     // Title, descending
        list->selectPosition(0);  // "Case 60"
        QScrollBar* scroll = list->verticalScrollBar();
        QVERIFY(scroll->maximum() > 10);
        scroll->setValue(scroll->maximum() / 2);
        const int top = scroll->value();
        QCOMPARE(executeAsAnotherUser(*m_env, otherUsersCase("Case 99")), QString());
        QTRY_COMPARE(list->rows().count(), 61);
        QCOMPARE(columnTexts(form, 1).mid(0, 2), (QStringList{"Case 99", "Case 60"}));
        QCOMPARE(list->rows().text(list->selectedPosition(), 0), QStringLiteral("60"));
        QCOMPARE(scroll->value(), top);
        QVERIFY(m_prompts.boxes().empty());
    }

    // Other people's additions, changes, deletions and a renamed employee reach a sorted,
    // filtered and scrolled list row by row: only the changed cases are read again, the
    // selection, sort, filter and scroll position stay.
    void liveListReadsOnlyWhatChanged() {
        prepareDatabase([] {
            addPeopleAndLookups();
            for (int n = 1; n <= 200; ++n) {
                addCase(QStringLiteral("Case %1").arg(n, 3, 10, QLatin1Char('0')));
            }
        });
        MainWindow& form = startedForm();
        showActive(form);
        ReportListView* list = ui(form).caseList;
        form.sortByColumn(2);
        form.sortByColumn(2);  // Title, descending
        auto* field = control<QLineEdit>(form, QStringLiteral("FindField"));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Slash);
        QTest::keyClicks(field, QStringLiteral("CASE 5"));
        const int shown = list->rows().count();
        list->selectPosition(list->positionOfText(QStringLiteral("55")));
        QScrollBar* scroll = list->verticalScrollBar();
        QVERIFY(scroll->maximum() > 4);
        scroll->setValue(scroll->maximum() / 2);
        const int top = scroll->value();
        QStringList statements;
        CaseStore::shared().setStatementObserver(
            [&](const QString& statement) { statements.append(statement); });
        ui(form).refreshTimer->start();

        for (const QString& change :
             {QStringLiteral("update Cases set Title = 'Case 999 5' where ID = 150"),
              otherUsersCase("Case 555"), otherUsersCase("Elsewhere"),
              QStringLiteral("delete from Cases where ID = 105"),
              QStringLiteral("update Employees set [First Name] = 'Jon' where ID = 1")}) {
            QCOMPARE(executeAsAnotherUser(*m_env, change), QString());
        }
        QTRY_COMPARE(list->rows().text(0, CaseColumn::AssignedTo), QStringLiteral("Jon Wilson"));
        QCOMPARE(columnTexts(form, 1).mid(0, 3),
                 (QStringList{"Case 999 5", "Case 555", "Case 195"}));
        QCOMPARE(list->rows().count(), shown);  // one more, one less
        QCOMPARE(list->rows().storedCount(), 201);
        QCOMPARE(list->positionOfText(QStringLiteral("105")), -1);
        QCOMPARE(list->rows().text(list->selectedPosition(), 0), QStringLiteral("55"));
        QCOMPARE(scroll->value(), top);
        QCOMPARE(field->text(), QStringLiteral("CASE 5"));
        QVERIFY(!columnTexts(form, 3).contains(QStringLiteral("John Wilson")));
        QVERIFY(!statements.contains(QStringLiteral("select * from [Cases Extended]")));
        QVERIFY(
            !statements.filter(QStringLiteral("from [Cases Extended] where ID in (")).isEmpty());
        QVERIFY(m_prompts.boxes().empty());

        // The log trimmed past the revision the list has seen: everything is read again.
        QCOMPARE(executeAsAnotherUser(*m_env, QStringLiteral("delete from [Changes]")), QString());
        QCOMPARE(executeAsAnotherUser(*m_env, otherUsersCase("Case 5 after the trim")), QString());
        QTRY_COMPARE(list->rows().storedCount(), 202);
        QVERIFY(statements.contains(QStringLiteral("select * from [Cases Extended]")));
        QCOMPARE(list->rows().text(list->selectedPosition(), 0), QStringLiteral("55"));
        CaseStore::shared().setStatementObserver({});
    }

    // On the server, the list catches up after its connection was cut: the failure is told
    // once, and the change made meanwhile shows.
    void liveListCatchesUpAfterALostConnection() {
        if (!TestEnvironment::onServer()) {
            QSKIP("a connection of its own is the server's");
        }
        prepareDatabase([] {
            addPeopleAndLookups();
            addCase(QStringLiteral("Mine"));
        });
        MainWindow& form = startedForm();
        QCOMPARE(executeAsAnotherUser(
                     *m_env, QStringLiteral("select pg_terminate_backend(pid) from "
                                            "pg_stat_activity where datname = current_database() "
                                            "and pid <> pg_backend_pid()")),
                 QString());
        QCOMPARE(executeAsAnotherUser(*m_env, otherUsersCase("Theirs")), QString());
        expectBoxes(1);
        QTRY_COMPARE(columnTexts(form, 1), (QStringList{"Mine", "Theirs"}));
        QVERIFY(m_prompts.boxes().size() <= 1);
    }

    // F5 reloads at once; a window over the list keeps it as it is until it closes.
    void f5ReloadsAndAModalWindowHoldsTheList() {
        prepareDatabase([] {
            addPeopleAndLookups();
            addCase(QStringLiteral("Mine"));
        });
        MainWindow& form = startedForm();
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        ui(form).refreshTimer->stop();
        QCOMPARE(executeAsAnotherUser(*m_env, otherUsersCase("Theirs")), QString());
        QTest::keyClick(&form, Qt::Key_F5);
        QCOMPARE(columnTexts(form, 1), (QStringList{"Mine", "Theirs"}));

        ui(form).refreshTimer->start();
        QDialog over(&form);
        over.setWindowModality(Qt::ApplicationModal);
        over.show();
        QCOMPARE(executeAsAnotherUser(*m_env, otherUsersCase("Later")), QString());
        QTest::qWait(2500);  // two ticks and more
        QCOMPARE(ui(form).caseList->rows().count(), 2);
        over.close();
        QTRY_COMPARE(ui(form).caseList->rows().count(), 3);
    }

    // A reload that keeps failing is reported once, not every second, until one succeeds.
    void failingReloadIsReportedOnce() {
        prepareDatabase([] { addPeopleAndLookups(); });
        MainWindow& form = startedForm();
        // The view goes away and comes back; a case added each time tells the list to reload.
        const QString view =
            TestEnvironment::onServer()
                ? QStringLiteral("alter view Hidden rename to [Cases Extended]")
                : scalar("select sql from sqlite_master where name='Cases Extended'");
        const QString hide = TestEnvironment::onServer()
                                 ? QStringLiteral("alter view [Cases Extended] rename to Hidden")
                                 : QStringLiteral("drop view [Cases Extended]");
        for (int round = 1; round <= 2; ++round) {
            expectBoxes(1);
            QCOMPARE(executeAsAnotherUser(*m_env, hide), QString());
            QCOMPARE(executeAsAnotherUser(*m_env, otherUsersCase("Unseen")), QString());
            QTRY_COMPARE(m_prompts.boxes().size(), size_t(round));
            QVERIFY(m_prompts.texts().last().startsWith(
                engineSays("no such table: Cases Extended") +
                "\r\nin Casewright2021/08/31.Form1.Timer1_Timer "));
            QTest::qWait(2500);
            QCOMPARE(m_prompts.boxes().size(), size_t(round));  // quiet while it keeps failing
            QCOMPARE(executeAsAnotherUser(*m_env, view), QString());
            QCOMPARE(executeAsAnotherUser(*m_env, otherUsersCase("Back")), QString());
            QTRY_COMPARE(ui(form).caseList->rows().count(), 2 * round);
        }
    }

    void brokenLibraryAndNoShowsTheAdviceOnceAndStartsUp() {
        m_form = std::make_unique<MainWindow>(m_prompts, m_env->settings(),
                                              TestEnvironment::programFolder());
        m_form->setProgramEnd([this] { m_ended = true; });
        m_form->setLibraryCheck([] { return false; });
        m_prompts.answer(Prompts::Answer::No);
        m_prompts.answer(Prompts::Answer::Ok);
        m_form->load();
        QCOMPARE(m_prompts.texts().size(), 2);
        QVERIFY(m_prompts.texts()[1].startsWith(QStringLiteral(
            "Please check for MDAC installation.\r\n\r\nPlease check this: https://")));
        QVERIFY(!m_ended);
        QVERIFY(!m_form->programEnded());
        QCOMPARE(CaseStore::shared().state(), 1);
        QCOMPARE(ui(*m_form).caseList->rows().columnCount(), 12);
    }

    // The window shown and active, so that its keys reach it; the list is reloaded only when
    // the test says so.
    void showActive(MainWindow& form) {
        ::showActive(form);
        QVERIFY(form.isActiveWindow());
        ui(form).refreshTimer->stop();
    }

    void findShowsTheCasesWithEveryWord() {
        prepareDatabase([] {
            addPeopleAndLookups();
            for (const char* title :
                 {"Printer jams", "Café Crème machine", "Network printer down", "ÉLAN keyboard"}) {
                addCase(QString::fromUtf8(title));
            }
        });
        MainWindow& form = startedForm();
        showActive(form);
        ReportListView* list = ui(form).caseList;
        const QRect designed = list->geometry();
        auto* field = control<QLineEdit>(form, QStringLiteral("FindField"));
        auto* count = control<QLabel>(form, QStringLiteral("FindCount"));
        QVERIFY(!field->isVisible());
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Slash);
        QVERIFY(field->hasFocus());
        // The field stands at the list's bottom edge; the list gives it the room.
        const QRect bar = control<QWidget>(form, QStringLiteral("FindBar"))->geometry();
        QCOMPARE(bar.bottom(), designed.bottom());
        QCOMPARE(list->geometry().bottom() + 1, bar.top());

        QTest::keyClicks(field, QStringLiteral("PRINTER"));
        QCOMPARE(columnTexts(form, 1), (QStringList{"Printer jams", "Network printer down"}));
        QCOMPARE(count->text(), QStringLiteral("2 of 4 cases"));
        field->setText(QStringLiteral("jams hanna"));  // words from two cells of one case
        QCOMPARE(columnTexts(form, 0), QStringList{"1"});
        field->setText(QStringLiteral("cafe CREME"));
        QCOMPARE(columnTexts(form, 0), QStringList{"2"});
        field->setText(QString::fromUtf8("élan"));
        QCOMPARE(columnTexts(form, 0), QStringList{"4"});
        field->setText(QStringLiteral("printer zebra"));
        QCOMPARE(list->rows().count(), 0);
        QCOMPARE(count->text(), QStringLiteral("0 of 4 cases"));
        QCOMPARE(list->selectedPosition(), -1);

        // Through a reload and a sort, the selected shown case staying selected.
        field->setText(QStringLiteral("printer"));
        list->selectPosition(1);
        QCOMPARE(executeAsAnotherUser(*m_env, otherUsersCase("Printer on fire")), QString());
        QCOMPARE(executeAsAnotherUser(*m_env, otherUsersCase("Unrelated")), QString());
        QTest::keyClick(&form, Qt::Key_F5);
        QCOMPARE(columnTexts(form, 0), (QStringList{"1", "3", "5"}));
        QCOMPARE(count->text(), QStringLiteral("3 of 6 cases"));
        QCOMPARE(list->rows().text(list->selectedPosition(), 0), QStringLiteral("3"));
        form.sortByColumn(2);
        QCOMPARE(columnTexts(form, 0), (QStringList{"3", "1", "5"}));

        // Delete takes the selected shown case.
        list->selectPosition(1);
        list->setFocus();
        m_prompts.answer(Prompts::Answer::Yes);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(m_prompts.texts(), QStringList{"Are you sure you want to delete [Printer jams]?"});
        QCOMPARE(joined("ID", "(select ID from Cases order by ID) as ordered"),
                 QStringLiteral("2,3,4,5,6"));
        QCOMPARE(columnTexts(form, 0), (QStringList{"3", "5"}));
        QCOMPARE(count->text(), QStringLiteral("2 of 5 cases"));

        // Escape: the field empty and hidden, the list as before.
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!field->isVisible());
        QCOMPARE(field->text(), QString());
        QCOMPARE(list->geometry(), designed);
        QCOMPARE(columnTexts(form, 0), (QStringList{"2", "3", "5", "6", "4"}));
    }

    // Overdue: open and due before today. Due today, resolved, or without a due date is not.
    void overdueCasesStandOut() {
        const QDate today = QDate::currentDate();
        prepareDatabase([&] {
            addPeopleAndLookups();
            for (const char* title : {"due today", "due yesterday", "resolved", "no due date"}) {
                addCase(QLatin1String(title));
            }
            const QString due = QStringLiteral("update Cases set [Due Date]='%1' where ID=%2");
            execute(due.arg(DateText::toText(today)).arg(1));
            execute(due.arg(DateText::toText(today.addDays(-1))).arg(2));
            execute(due.arg(DateText::toText(today.addDays(-1))).arg(3));
            execute(QStringLiteral("update Cases set [Resolved Date]='%1' where ID=3")
                        .arg(DateText::toText(today)));
            execute(QStringLiteral("update Cases set [Due Date]=NULL where ID=4"));
        });
        MainWindow& form = startedForm();
        showActive(form);
        ReportListView* list = ui(form).caseList;
        const ReportListModel& rows = list->rows();
        const QColor overdue = Overdue::colour(list->palette());
        for (int row = 0; row < 4; ++row) {
            const QVariant brush =
                rows.data(rows.index(row, CaseColumn::Title), Qt::ForegroundRole);
            QCOMPARE(brush.isValid(), row == 1);
            const QString tip = list->cellToolTip(rows.index(row, CaseColumn::DueDate));
            QCOMPARE(tip,
                     row == 1 ? "Overdue since " + DateText::toText(today.addDays(-1)) : QString());
        }
        QCOMPARE(
            rows.data(rows.index(1, CaseColumn::Id), Qt::ForegroundRole).value<QBrush>().color(),
            overdue);
        QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(control<QLineEdit>(form, QStringLiteral("FindField")),
                         QStringLiteral("Overdue"));
        QCOMPARE(columnTexts(form, 1), QStringList{"due yesterday"});

        // A dark red on a light base, a light red on a dark one.
        QPalette palette;
        palette.setColor(QPalette::Base, Qt::white);
        QVERIFY(Overdue::colour(palette).lightness() < 100);
        palette.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        QVERIFY(Overdue::colour(palette).lightness() > 150);
    }

    // The rows as shown, read back by Python's csv module; a failed write is reported.
    void exportWritesTheShownRowsAsCsv() {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        QVERIFY2(!python.isEmpty(),
                 "python3 reads the file back (scripts/setup.sh test installs it)");
        prepareDatabase([] {
            addPeopleAndLookups();
            for (const char* title :
                 {"Printer jams", "He said \"hi\", then\r\nleft", "Café, crème", "Other"}) {
                addCase(QString::fromUtf8(title));
            }
            execute(
                QStringLiteral("update Cases set [Resolved Date]='12/9/2026 14:30:00' where ID=2"));
            execute(QStringLiteral("update Cases set Status='Waiting' where ID=4"));
        });
        MainWindow& form = startedForm();
        showActive(form);
        form.sortByColumn(2);
        form.sortByColumn(2);  // Title, descending
        QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(control<QLineEdit>(form, QStringLiteral("FindField")),
                         QStringLiteral("open"));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("my cases.csv"));
        // An account without a documents folder is offered its home folder.
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(folder.path()));
        const auto restoreHome = qScopeGuard([&] { qputenv("HOME", home); });
        m_prompts.chooseFile(path);
        expectBoxes(1);
        QTest::keyClick(&form, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(m_prompts.fileCaptions(), QStringList{"Export the list as CSV"});
        QCOMPARE(m_prompts.suggestedPaths(), QStringList{folder.filePath("cases.csv")});
        QCOMPARE(m_prompts.texts(), QStringList{"3 cases were written to " + path});

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBFID,Title,Customer,"));
        QVERIFY(bytes.contains(",Opened By\r\n1,Printer jams,"));
        QProcess reader;
        reader.start(python, {QStringLiteral("-c"),
                              QStringLiteral("import csv, json, sys\n"
                                             "with open(sys.argv[1], newline='', "
                                             "encoding='utf-8-sig') as f:\n"
                                             "    print(json.dumps(list(csv.reader(f))))"),
                              path});
        QVERIFY(reader.waitForFinished(30000));
        QCOMPARE(reader.readAllStandardError(), QByteArray());
        QStringList lines;
        for (const QJsonValue& row :
             QJsonDocument::fromJson(reader.readAllStandardOutput()).array()) {
            lines.append(row.toVariant().toStringList().join(QLatin1Char('|')));
        }
        QCOMPARE(lines,
                 (QStringList{
                     "ID|Title|Customer|Assigned To|Priority|Status|Category|Due Date|Opened "
                     "Date|KB|Resolved Time|Opened By",
                     "1|Printer jams|Hanna Simmons|John Wilson|High|Open|General|2026-12-24|"
                     "2026-12-07|KB1||Daniel Carter",
                     "2|He said \"hi\", then\r\nleft|Hanna Simmons|John Wilson|High|Open|General|"
                     "2026-12-24|2026-12-07|KB1|2026-12-09T14:30:00|Daniel Carter",
                     QString::fromUtf8("3|Café, crème|Hanna Simmons|John Wilson|High|Open|General|"
                                       "2026-12-24|2026-12-07|KB1||Daniel Carter")}));

        // The list's context menu offers the same; a file that cannot be written is reported.
        auto* menuEntry = form.findChild<QAction*>(QStringLiteral("ExportAction"));
        QVERIFY(ui(form).caseList->actions().contains(menuEntry));
        QCOMPARE(menuEntry->text(), QString::fromUtf8("Export the list as CSV…"));
        QCOMPARE(ui(form).caseList->contextMenuPolicy(), Qt::ActionsContextMenu);
        m_prompts.clear();
        const QString blocked = path + QStringLiteral("/cases.csv");  // under a file
        m_prompts.chooseFile(blocked);
        expectBoxes(1);
        menuEntry->trigger();
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Documents")));
        QCOMPARE(m_prompts.texts().size(), 1);
        QVERIFY(m_prompts.texts()[0].startsWith("The list cannot be written to " + blocked + ": "));
        QVERIFY(m_prompts.texts()[0].contains("Form1.ExportList"));
        // Cancelled: nothing written, nothing said.
        m_prompts.clear();
        m_prompts.chooseFile(QString());
        menuEntry->trigger();
        QVERIFY(m_prompts.boxes().empty());
        QCOMPARE(m_prompts.suggestedPaths().last(), folder.filePath("Documents/cases.csv"));
    }

    // Return and a double-click edit, Delete deletes after the question, Ctrl+N adds, Ctrl+P
    // shows the reports.
    void keysWorkTheCommands() {
        prepareDatabase([] {
            addPeopleAndLookups();
            for (const char* value :
                 {"[Status] values ('Open')", "Categories values ('General')",
                  "Priorities values ('High')", "KnowledgeBase values ('KB1')"}) {
                execute(QStringLiteral("insert into ") + QLatin1String(value));
            }
            addCase(QStringLiteral("first"));
            addCase(QStringLiteral("second"));
        });
        MainWindow& form = startedForm();
        showActive(form);
        ReportListView* list = ui(form).caseList;
        QStringList opened;
        const auto record = [&](QDialog& window) {
            const auto* editor = dynamic_cast<CaseEditor*>(&window);
            opened.append(window.windowTitle() + ' ' + (editor ? editor->m_ID : QString()));
            window.reject();
        };
        for (int i = 0; i < 4; ++i) {
            m_prompts.onModal(record);
        }
        list->setFocus();
        list->selectPosition(1);
        QTest::keyClick(list, Qt::Key_Return);
        const QRect firstRow = list->visualRect(list->rows().index(0, 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, firstRow.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, firstRow.center());
        QTest::keyClick(list, Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(m_prompts.modalWindows(), (QStringList{"Form2", "Form2", "Form2", "Form4"}));
        QCOMPARE(opened.mid(0, 3), (QStringList{"Edit Data 2", "Edit Data 1", "Add New Case "}));
        m_prompts.answer(Prompts::Answer::No);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(m_prompts.texts(), QStringList{"Are you sure you want to delete [first]?"});
        QCOMPARE(count(QStringLiteral("Cases")), 2);
    }

    // The window's command keys work while the find field has the focus, also where the field
    // claims them (as a line edit claims Ctrl+E under X11's key scheme); the keys of text editing
    // stay the field's while it has typing to act on.
    void commandKeysWorkInTheFindField() {
        prepareDatabase([] {
            addPeopleAndLookups();
            addCase(QStringLiteral("first"));
        });
        MainWindow& form = startedForm();
        showActive(form);
        QTest::keyClick(&form, Qt::Key_F, Qt::ControlModifier);
        auto* field = control<QLineEdit>(form, QStringLiteral("FindField"));
        ClaimEveryKey greedy;
        field->installEventFilter(&greedy);
        QTest::keyClicks(field, QStringLiteral("fi"));
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->text(), QString());
        QVERIFY(m_prompts.texts().isEmpty());
        m_prompts.answer(Prompts::Answer::Ok);  // the window's Ctrl+Z: no deletion to undo
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(m_prompts.texts().value(0).startsWith(QLatin1String("There is nothing to undo")));
        m_prompts.clear();
        QTest::keyClicks(field, QStringLiteral("fi"));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(field->selectedText(), QStringLiteral("fi"));

        for (int i = 0; i < 2; ++i) {
            m_prompts.onModal([](QDialog& window) { window.reject(); });
        }
        m_prompts.chooseFile(QString());
        QStringList statements;
        CaseStore::shared().setStatementObserver(
            [&](const QString& statement) { statements.append(statement); });
        for (const QKeyCombination key : {Qt::CTRL | Qt::Key_E, Qt::CTRL | Qt::Key_N,
                                          Qt::CTRL | Qt::Key_P, QKeyCombination(Qt::Key_F5)}) {
            statements.clear();
            QTest::keyClick(field, key.key(), key.keyboardModifiers());
        }
        QCOMPARE(m_prompts.fileCaptions(), QStringList{"Export the list as CSV"});
        QCOMPARE(m_prompts.modalWindows(), (QStringList{"Form2", "Form4"}));
        // F5: the log's newest revision, then every row.
        QCOMPARE(statements, (QStringList{"select coalesce(max([Revision]), 0) from [Changes]",
                                          "select * from [Cases Extended]"}));
        QCOMPARE(field->text(), QStringLiteral("fi"));
    }

    // F1 and the list's context menu show the keys, the find words and where the data lives. A
    // screen reader finds the main window as a window, and a name on each of its parts.
    void helpShowsKeysFindWordsAndData() {
        MainWindow& form = startedForm();
        showActive(form);
        QString shown;
        for (int i = 0; i < 2; ++i) {
            m_prompts.onModal([&](QDialog& window) {
                shown = window.findChild<QTextBrowser*>()->toPlainText();
                window.reject();
            });
        }
        QTest::keyClick(&form, Qt::Key_F1);
        QCOMPARE(m_prompts.modalWindows(), QStringList{"HelpWindow"});
        for (const char* words : {"Ctrl\\+E\\s+Export the shown cases", "F5\\s+Reload the list",
                                  "The word overdue shows", "Daily backups", "A team server"}) {
            QVERIFY2(shown.contains(QRegularExpression(QLatin1String(words))), words);
        }
        QVERIFY(shown.contains(DataPaths::onServer() ? QStringLiteral("database server (host")
                                                     : DataPaths::databaseFile()));
        auto* entry = form.findChild<QAction*>(QStringLiteral("HelpAction"));
        QCOMPARE(entry->text(), QStringLiteral("Keyboard shortcuts and find words"));
        QCOMPARE(QAccessible::queryAccessibleInterface(&form)->role(), QAccessible::Window);
        QCOMPARE(unnamedAccessibleParts(form), QStringList());
        entry->trigger();
        QCOMPARE(m_prompts.modalWindows().size(), 2);
    }

    // A cell cut by its column's width shows its whole text as a tooltip.
    void cutCellsShowTheirWholeText() {
        const QString longTitle = QStringLiteral("A title far too long for its narrow column");
        prepareDatabase([&] {
            addPeopleAndLookups();
            addCase(longTitle);
            addCase(QStringLiteral("Short"));
            addCase(QStringLiteral("Two\nlines"));
        });
        MainWindow& form = startedForm();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        ReportListView* list = ui(form).caseList;
        const auto tip = [&](int row) { return list->cellToolTip(list->rows().index(row, 1)); };
        QCOMPARE(tip(0), longTitle);
        QCOMPARE(tip(1), QString());
        QCOMPARE(tip(2), QStringLiteral("Two\nlines"));
        const QRect cell = list->visualRect(list->rows().index(0, 1));
        QHelpEvent help(QEvent::ToolTip, cell.center(),
                        list->viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(list->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), longTitle);
        list->setColumnWidthTwips(1, 9000);
        QCOMPARE(tip(0), QString());
    }

    // A focused control carries a clear frame, which moves with the focus. (Installed for the
    // rest of this run, so it comes last.)
    void focusedControlIsFramed() {
        MainWindow& form = startedForm();
        showActive(form);
        WindowDressing::frameTheFocus(*qApp);
        QPushButton* add = ui(form).addButton;
        add->setFocus(Qt::TabFocusReason);
        auto* frame = form.findChild<QFocusFrame*>();
        QVERIFY(frame != nullptr);
        QVERIFY(frame->isVisible());
        QCOMPARE(frame->widget(), add);
        QVERIFY(frame->geometry().contains(add->geometry()));
        QVERIFY(frame->geometry() != add->geometry());
        ui(form).caseList->setFocus(Qt::TabFocusReason);
        QCOMPARE(frame->widget(), ui(form).caseList);
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
