// The rules of a game on the session alone, without a window: scripted games in, the log, the
// letter, the messages and the verdict out. The clocks are driven by calls.

#include "core/citylists.h"
#include "core/gamesettings.h"
#include "core/kvel_000_str.h"
#include "core/memtable.h"
#include "core/replychooser.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// QVERIFY returns from the function it stands in, so a file that fails to open records a failure
// and ends this helper alone; the fixture's constructor goes on with that list missing.
void writeList(const QString& path, const QStringList& lines)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF");   // UTF-8; a list without the mark is read as Windows-1251
    for (const QString& line : lines)
        file.write(line.toUtf8() + "\r\n");
}

// The third field of a log row. The expected logs spell these words out, so a change here must be
// made in the data rows too.
QString sideText(Side side)
{
    return side == Side::Program ? u"программа"_s : side == Side::SecondPlayer ? u"игрок 2"_s : u"игрок"_s;
}

// There is no default label, so a compiler that checks enum switches can point out a state added
// later. A value outside the four gives an empty string, which matches no expected state.
QString stateText(GameState state)
{
    switch (state) {
    case GameState::Loading: return u"loading"_s;
    case GameState::Idle: return u"idle"_s;
    case GameState::Running: return u"running"_s;
    case GameState::Paused: return u"paused"_s;
    }
    return {};
}

// A session on small lists in a temporary program folder, with settings of its own.
struct SessionFixture {
    // Members are destroyed in reverse order of declaration, so the session goes before the lists
    // and settings it was built on, and the folder goes last. Keep this order when adding members.
    QTemporaryDir dir;
    std::unique_ptr<GameSettings> settings;
    CityLists lists;
    std::unique_ptr<GameSession> session;
    // Neither this list nor winner is reset by play(), so a second play() on the same fixture adds
    // to what the first one left.
    QStringList messages;   // refusals, "?word" for a word to learn, verdicts
    int winner = -1;        // as Mover; -1 while the game is not decided

    SessionFixture()
    {
        // This setting is global to the process and does not reach QSettings objects that already
        // exist, so it must come before GameSettings is created. It keeps the test away from the
        // user's own settings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        // File names are appended directly, hence the closing slash. ProgramDir is global and each
        // fixture points it at its own folder, so two fixtures must not be in use at once.
        ProgramDir = dir.path() + u'/';
        writeList(ProgramDir + u"Countries.txt"_s, {u"643|Россия|"_s, u"250|Франция|"_s, u"380|Италия|"_s});
        // The order of the lines decides the expected replies: on А it is Архангельск, Астрахань,
        // Анкона, Алматы; on Н Ницца comes before Новосибирск. Курск has code 0 and Алматы code
        // 398, neither of them in Countries.txt, so their country is empty in the log. Adding or
        // moving a line can change many rows below.
        writeList(ProgramDir + u"Cities.txt"_s,
                  {u"643|Москва|столица"_s, u"643|Архангельск|порт"_s, u"643|Калуга|"_s, u"643|Астрахань|"_s,
                   u"250|Ницца|"_s, u"643|Новосибирск|"_s, u"0|Курск|"_s, u"380|Анкона|"_s, u"250|Тулон|"_s,
                   u"643|Тверь|"_s, u"643|Рязань|"_s, u"643|Пермь|"_s, u"398|Алматы|"_s});
        // The spelling comes first, then the listed city it stands for.
        writeList(ProgramDir + u"CityAliases.txt"_s, {u"Алма-Ата|Алматы"_s});
        settings = std::make_unique<GameSettings>();
        lists.Open();
        lists.LoadCountries();
        lists.LoadCities();
        lists.LoadAliases();
        session = std::make_unique<GameSession>(lists, *settings);
        // Connected before any game can start, so no verdict is missed. A verdict of Nobody also
        // sets winner; only a game without a verdict leaves it at -1.
        QObject::connect(session.get(), &GameSession::gameEnded, [this](Mover w, const QString& message) {
            winner = int(w);
            messages << message;
        });
        // Nothing else tells the session that its lists are ready, so this must follow the four
        // loading calls.
        session->listsLoaded();
    }

    QStringList log() const
    {
        QStringList rows;
        for (const GameMove& move : session->moves())
            rows << move.city + u'|' + move.country + u'|' + sideText(move.side);
        return rows;
    }

    // Words are the player's; "#..." steps drive the game.
    void play(const QStringList& script)
    {
        // An empty limit means a game without a time limit. "#limit:0" gives a limit that is
        // present but zero, and start() refuses that.
        std::optional<qint64> limit;
        // Both flags act from their step onwards and last for one play() call. Changes made
        // through settings, such as "#russia", stay for the next call.
        bool trust = false, learn = false;
        int step = 0;
        // Settings must be in place before start(), so they are read from the head of the script.
        // The first step of another kind ends the loop and is kept for the second one. A setting
        // written after it would be played there as a word.
        for (; step < script.size() && script[step].startsWith(u'#'); ++step) {
            const QString s = script[step];
            if (s.startsWith(u"#limit:"))
                limit = s.mid(7).toLongLong() * 60;
            else if (s.startsWith(u"#permove:"))
                settings->setSecondsPerMove(s.mid(9).toInt());
            else if (s == u"#second")
                settings->setSecondPlayer();
            else if (s == u"#russia")
                settings->setOnlyRussia(true);
            else if (s.startsWith(u"#opponent:"))
                settings->setOpponent(Opponent(s.mid(10).toInt()));
            else
                break;
        }
        // start() answers with an empty string on success and with the reason otherwise. After a
        // refusal the script still runs, which shows that words are then ignored: "#limit:0"
        // followed by Москва leaves an empty log.
        const QString refusal = session->start(limit);
        if (!refusal.isEmpty())
            messages << refusal;
        for (; step < script.size(); ++step) {
            const QString& s = script[step];
            if (s == u"#trust") {
                trust = true;
            } else if (s == u"#learn") {
                learn = true;
            } else if (s == u"#stop") {
                session->stop();
            } else if (s == u"#pause") {
                // The same step pauses and resumes, so scripts use it in pairs to go on playing.
                session->togglePause();
            } else if (s.startsWith(u"#tick:")) {
                // One tick is one second of the session's clocks: with "#limit:1" the limit is 60,
                // reached by 59 ticks and one more.
                for (int i = s.mid(6).toInt(); i > 0; --i)
                    session->tick();
            } else if (s.startsWith(u"#letter:")) {
                session->setLetter(s.mid(8));
            } else {
                // Results other than Refused and Unknown leave no message. An accepted word and an
                // ignored one therefore differ only in the log.
                const PlayerMoveResult result = session->playerMove(s, trust, learn);
                if (result.kind == PlayerMoveResult::Refused)
                    messages << result.message;
                else if (result.kind == PlayerMoveResult::Unknown)
                    messages << u'?' + s;
            }
        }
    }
};

// Compared character for character with the session's messages, including the spaces before the
// punctuation.
const QString kSubject = u"Ну, ты и Субъект !  Грамоте не обучен, что ли ?"_s;
const QString kRepeat = u"Такой город уже был !"_s;
const QString kUnknown = u"А нет такого города и все тут !"_s;
const QString kProgramWon = u"Стоп Игра! Победила программа!"_s;
const QString kOnlyRussia = u"Играем только городами России!"_s;

}   // namespace

// Each test function builds its own fixture, so every data row starts with fresh lists, settings
// and counters. QtTest runs a _data() slot first and then the slot of the same name once for each
// row.
class TestSession : public QObject {
    Q_OBJECT

private slots:
    void games_data();
    void games();
    void twoPlayers_data();
    void twoPlayers();
    void russiaOnlyRepliesAndHints_data();
    void russiaOnlyRepliesAndHints();
    void clocksCountOnlyWhileRunning();
    void anAliasIsItsListedCity();
    void signalsDescribeEveryChange();
};

void TestSession::games_data()
{
    // QFETCH finds columns by name and type, so these must agree with the variables in games().
    // The values in a row follow the order of the columns.
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("winner");

    // none means that no verdict came, while nobody is a verdict without a winner and still counts
    // as a finished game.
    const int none = -1, nobody = int(Mover::Nobody), program = int(Mover::Program), player = int(Mover::Player);
    // Москва ends in А, Архангельск is the first free city on А, and its К becomes the next
    // letter.
    const QStringList moscow{u"Москва|Россия|игрок"_s, u"Архангельск|Россия|программа"_s};

    QTest::newRow("a move and the first free city on its letter")
        << QStringList{u"Москва"_s} << moscow << u"К"_s << QStringList{} << u"running"_s << none;
    // Spaces, the tab and letter case do not hinder the search. The log keeps the player's lower
    // case but not the surrounding blanks.
    QTest::newRow("the word as typed, found as the same city")
        << QStringList{u"  москва\t"_s} << QStringList{u"москва|Россия|игрок"_s, u"Архангельск|Россия|программа"_s}
        << u"К"_s << QStringList{} << u"running"_s << none;
    QTest::newRow("a word of one letter is ignored")
        << QStringList{u"М"_s} << QStringList{} << QString() << QStringList{} << u"running"_s << none;
    QTest::newRow("the wrong letter")
        << QStringList{u"Москва"_s, u"Тверь"_s} << moscow << u"К"_s << QStringList{kSubject} << u"running"_s << none;
    // After Архангельск the letter is К, so калуга passes the letter rule and is refused as a
    // repeat.
    QTest::newRow("a repeat, however written")
        << QStringList{u"Калуга"_s, u"калуга"_s}
        << QStringList{u"Калуга|Россия|игрок"_s, u"Архангельск|Россия|программа"_s} << u"К"_s
        << QStringList{kRepeat} << u"running"_s << none;
    // The letter is trimmed and put in upper case. Ёлово is not in the lists either, so this
    // message shows that the letter is checked before the lists.
    QTest::newRow("Ё does not stand on Е")
        << QStringList{u"#letter: е "_s, u"Ёлово"_s} << QStringList{} << u"Е"_s << QStringList{kSubject}
        << u"running"_s << none;
    QTest::newRow("another spelling of a listed city")
        << QStringList{u"Алма-Ата"_s} << QStringList{u"Алма-Ата||игрок"_s, u"Архангельск|Россия|программа"_s}
        << u"К"_s << QStringList{} << u"running"_s << none;
    // The final ы is passed over, so the reply is on Т: Тулон, listed before Тверь. That leaves Н,
    // and the letter is set to А by hand so that Алма-Ата gets as far as the repeat check.
    QTest::newRow("a repeat in another spelling")
        << QStringList{u"Алматы"_s, u"#letter:а"_s, u"Алма-Ата"_s}
        << QStringList{u"Алматы||игрок"_s, u"Тулон|Франция|программа"_s} << u"А"_s << QStringList{kRepeat}
        << u"running"_s << none;
    QTest::newRow("an unknown city")
        << QStringList{u"Самара"_s} << QStringList{} << QString() << QStringList{kUnknown} << u"running"_s << none;
    // The same word as in the row above, but the result is Unknown instead of Refused, which
    // play() records with a question mark.
    QTest::newRow("an unknown city in learning mode")
        << QStringList{u"#learn"_s, u"Самара"_s} << QStringList{} << QString() << QStringList{u"?Самара"_s}
        << u"running"_s << none;
    QTest::newRow("trust: any word, known cities with their country")
        << QStringList{u"#trust"_s, u"Самара"_s, u"Курск"_s}
        << QStringList{u"Самара|???|игрок"_s, u"Архангельск|Россия|программа"_s, u"Курск||игрок"_s,
                       u"Калуга|Россия|программа"_s}
        << u"А"_s << QStringList{} << u"running"_s << none;
    // Казань ends in a soft sign, which is passed over, so the program answers on Н with Ницца.
    QTest::newRow("trust still refuses a repeat")
        << QStringList{u"#trust"_s, u"Москва"_s, u"Казань"_s, u"#letter:м"_s, u"москва"_s}
        << QStringList{u"Москва|Россия|игрок"_s, u"Архангельск|Россия|программа"_s, u"Казань|???|игрок"_s,
                       u"Ницца|Франция|программа"_s}
        << u"М"_s << QStringList{kRepeat} << u"running"_s << none;
    QTest::newRow("a letter of two characters")
        << QStringList{u"#trust"_s, u"#letter:ss"_s, u"Ssen"_s} << QStringList{u"Ssen|???|игрок"_s}
        << u"S"_s << QStringList{u"Стоп игра. Программа проиграла..."_s} << u"idle"_s << player;
    // No listed city begins with Л, so the game ends within the player's own move, without a stop
    // step.
    QTest::newRow("the program has no city: the player wins")
        << QStringList{u"#trust"_s, u"Орёл"_s} << QStringList{u"Орёл|???|игрок"_s} << u"Л"_s
        << QStringList{u"Стоп игра. Программа проиграла..."_s} << u"idle"_s << player;
    // The last move is the program's reply, so stopping right after it gives the program the win.
    QTest::newRow("stop: whoever moved last wins")
        << QStringList{u"Москва"_s, u"#stop"_s} << moscow << u"К"_s << QStringList{kProgramWon} << u"idle"_s
        << program;
    QTest::newRow("stop before any move")
        << QStringList{u"#stop"_s} << QStringList{} << QString() << QStringList{u"Стоп Игра! Победитель неизвестен!"_s}
        << u"idle"_s << nobody;
    QTest::newRow("stopped while paused")
        << QStringList{u"Москва"_s, u"#pause"_s, u"#stop"_s} << moscow << u"К"_s << QStringList{kProgramWon}
        << u"idle"_s << program;
    QTest::newRow("no move while paused")
        << QStringList{u"#pause"_s, u"Москва"_s} << QStringList{} << QString() << QStringList{} << u"paused"_s << none;
    QTest::newRow("the game's time runs out")
        << QStringList{u"#limit:1"_s, u"Москва"_s, u"#tick:59"_s, u"#tick:1"_s} << moscow << u"К"_s
        << QStringList{kProgramWon} << u"idle"_s << program;
    QTest::newRow("no time given")
        << QStringList{u"#limit:0"_s, u"Москва"_s} << QStringList{} << QString()
        << QStringList{u"Не указано время игры..."_s} << u"idle"_s << none;
    // The program's reply starts the player's 15 seconds, and 14 + 1 ticks use them up.
    QTest::newRow("the time per move runs out")
        << QStringList{u"#permove:15"_s, u"Москва"_s, u"#tick:14"_s, u"#tick:1"_s} << moscow << u"К"_s
        << QStringList{u"Время на ход вышло! Победила программа!"_s} << u"idle"_s << program;
    // The 10 and 14 ticks make 24, more than the 15 allowed, yet the game runs on because the
    // reply between them restarted the count.
    QTest::newRow("each reply gives the time per move again")
        << QStringList{u"#permove:15"_s, u"#tick:10"_s, u"Москва"_s, u"#tick:14"_s} << moscow << u"К"_s
        << QStringList{} << u"running"_s << none;

    // Россия alone: other countries' cities are neither taken nor offered.
    QTest::newRow("russia: a listed foreign city is refused")
        << QStringList{u"#russia"_s, u"Ницца"_s} << QStringList{} << QString() << QStringList{kOnlyRussia}
        << u"running"_s << none;
    QTest::newRow("russia: a city of no known country is refused")
        << QStringList{u"#russia"_s, u"Курск"_s} << QStringList{} << QString() << QStringList{kOnlyRussia}
        << u"running"_s << none;
    // Trust lets through words that the lists do not know. Тулон is known to be French, so it is
    // still refused. The reply to Казань passes over Ницца for the same reason.
    QTest::newRow("russia: trust refuses a listed foreign city, takes an unknown word")
        << QStringList{u"#russia"_s, u"#trust"_s, u"Тулон"_s, u"Казань"_s}
        << QStringList{u"Казань|???|игрок"_s, u"Новосибирск|Россия|программа"_s} << u"К"_s
        << QStringList{kOnlyRussia} << u"running"_s << none;
    // Астрахань leads to Н and Новосибирск to К. There Калуга is already used and Курск has no
    // known country, so no reply is left.
    QTest::newRow("russia: the program has no Russian city left")
        << QStringList{u"#russia"_s, u"Москва"_s, u"Калуга"_s, u"Новосибирск"_s}
        << QStringList{u"Москва|Россия|игрок"_s, u"Архангельск|Россия|программа"_s, u"Калуга|Россия|игрок"_s,
                       u"Астрахань|Россия|программа"_s, u"Новосибирск|Россия|игрок"_s}
        << u"К"_s << QStringList{u"Стоп игра. Программа проиграла..."_s} << u"idle"_s << player;
    // The same words as in the row above without "#russia": now Курск may be named and the game
    // goes on.
    QTest::newRow("every country by default: a city of no known country is named")
        << QStringList{u"Москва"_s, u"Калуга"_s, u"Новосибирск"_s}
        << QStringList{u"Москва|Россия|игрок"_s, u"Архангельск|Россия|программа"_s, u"Калуга|Россия|игрок"_s,
                       u"Астрахань|Россия|программа"_s, u"Новосибирск|Россия|игрок"_s, u"Курск||программа"_s}
        << u"К"_s << QStringList{} << u"running"_s << none;
}

void TestSession::twoPlayers_data()
{
    // There is no letter column here; the letter rule shows through the refusals instead.
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("winner");

    const int none = -1, nobody = int(Mover::Nobody), first = int(Mover::Player), second = int(Mover::SecondPlayer);
    const QStringList two{u"Москва|Россия|игрок"_s, u"Архангельск|Россия|игрок 2"_s};

    QTest::newRow("turns alternate; the program never answers")
        << QStringList{u"#second"_s, u"Москва"_s, u"Архангельск"_s, u"Калуга"_s}
        << QStringList{u"Москва|Россия|игрок"_s, u"Архангельск|Россия|игрок 2"_s, u"Калуга|Россия|игрок"_s}
        << QStringList{} << u"running"_s << none;
    // Тверь does not begin with А. A refusal adds no row and does not pass the turn, which
    // twoPlayers() checks by counting turns.
    QTest::newRow("the letter holds for both")
        << QStringList{u"#second"_s, u"Москва"_s, u"Тверь"_s} << QStringList{u"Москва|Россия|игрок"_s}
        << QStringList{kSubject} << u"running"_s << none;
    // The letters run А, Н, К, so калуга fits the letter and only the repeat rule can refuse it.
    // It is the first player's city, now tried by the second.
    QTest::newRow("a repeat of the other player's city")
        << QStringList{u"#second"_s, u"Калуга"_s, u"Астрахань"_s, u"Новосибирск"_s, u"калуга"_s}
        << QStringList{u"Калуга|Россия|игрок"_s, u"Астрахань|Россия|игрок 2"_s, u"Новосибирск|Россия|игрок"_s}
        << QStringList{kRepeat} << u"running"_s << none;
    QTest::newRow("the lists hold for both")
        << QStringList{u"#second"_s, u"Москва"_s, u"Абакан"_s} << QStringList{u"Москва|Россия|игрок"_s}
        << QStringList{kUnknown} << u"running"_s << none;
    QTest::newRow("trust mode for both")
        << QStringList{u"#second"_s, u"#trust"_s, u"Самара"_s, u"Анапа"_s}
        << QStringList{u"Самара|???|игрок"_s, u"Анапа|???|игрок 2"_s} << QStringList{} << u"running"_s << none;
    QTest::newRow("learning mode for the second player")
        << QStringList{u"#second"_s, u"Москва"_s, u"#learn"_s, u"Абакан"_s} << QStringList{u"Москва|Россия|игрок"_s}
        << QStringList{u"?Абакан"_s} << u"running"_s << none;
    QTest::newRow("stop: the last mover wins")
        << QStringList{u"#second"_s, u"Москва"_s, u"Архангельск"_s, u"#stop"_s} << two
        << QStringList{u"Победил Игрок 2!"_s} << u"idle"_s << second;
    // When the game's time ends the last mover wins, although the second player is to move.
    QTest::newRow("the game's time runs out")
        << QStringList{u"#limit:1"_s, u"#second"_s, u"Москва"_s, u"#tick:60"_s} << QStringList{u"Москва|Россия|игрок"_s}
        << QStringList{u"Победил Игрок 1!"_s} << u"idle"_s << first;
    QTest::newRow("stop before any move")
        << QStringList{u"#second"_s, u"#stop"_s} << QStringList{} << QStringList{u"Стоп Игра! Победитель неизвестен!"_s}
        << u"idle"_s << nobody;
    // Running out of time per move gives the game to the other player even before the first move,
    // unlike a stop at that point, which has no winner.
    QTest::newRow("the first player's time per move runs out")
        << QStringList{u"#permove:15"_s, u"#second"_s, u"#tick:15"_s} << QStringList{}
        << QStringList{u"Время на ход вышло! Победил Игрок 2!"_s} << u"idle"_s << second;
    QTest::newRow("the second player's time per move runs out")
        << QStringList{u"#permove:15"_s, u"#second"_s, u"Москва"_s, u"#tick:14"_s, u"#tick:1"_s}
        << QStringList{u"Москва|Россия|игрок"_s} << QStringList{u"Время на ход вышло! Победил Игрок 1!"_s}
        << u"idle"_s << first;
    // The ticks make 10 + 10 + 14 = 34, but each accepted move restarts the count, so no turn
    // reaches 15.
    QTest::newRow("each turn gives the time per move again")
        << QStringList{u"#permove:15"_s, u"#second"_s, u"#tick:10"_s, u"Москва"_s, u"#tick:10"_s, u"Архангельск"_s,
                       u"#tick:14"_s}
        << two << QStringList{} << u"running"_s << none;
}

// A game of two is counted on its own line, never as a game against the program.
void TestSession::twoPlayers()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, log);
    QFETCH(QStringList, messages);
    QFETCH(QString, state);
    QFETCH(int, winner);
    SessionFixture game;
    QList<Side> turns;
    // Connected before play(), because the first turn is announced by start() itself.
    connect(game.session.get(), &GameSession::turnChanged, this, [&](Side side) { turns << side; });
    game.play(script);
    QCOMPARE(game.log(), log);
    QCOMPARE(game.messages, messages);
    QCOMPARE(stateText(game.session->state()), state);
    QCOMPARE(game.winner, winner);
    QVERIFY(game.session->twoPlayers());
    // Whose turn: the first player at Start, then each accepted move passes it on.
    QCOMPARE(turns.size(), log.size() + 1);
    // Even places belong to the first player and odd ones to the second, so three accepted moves
    // give four turns, ending with the second player's.
    for (int i = 0; i < turns.size(); ++i)
        QCOMPARE(turns[i], i % 2 ? Side::SecondPlayer : Side::Player);
    // A verdict without a winner counts here too, since nobody is not -1.
    QCOMPARE(game.settings->stats().twoPlayerGames, winner >= 0 ? 1 : 0);
    QCOMPARE(game.settings->stats().games, 0);
    QCOMPARE(game.settings->stats().longestGame, 0);
}

void TestSession::games()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, log);
    QFETCH(QString, letter);
    QFETCH(QStringList, messages);
    QFETCH(QString, state);
    QFETCH(int, winner);
    SessionFixture game;
    game.play(script);
    QCOMPARE(game.log(), log);
    QCOMPARE(game.session->letter(), letter);
    QCOMPARE(game.messages, messages);
    QCOMPARE(stateText(game.session->state()), state);
    QCOMPARE(game.winner, winner);
    // A decided game is counted once, with its moves.
    QCOMPARE(game.settings->stats().games, winner >= 0 ? 1 : 0);
    // The length counts the moves of both sides: the lost game of Russian cities above gives 5.
    // The settings are new for each row, so the longest game is this one.
    if (winner >= 0)
        QCOMPARE(game.settings->stats().longestGame, int(log.size()));
}

// Every opponent reckons with Россия's cities alone, and so do the hints: on Н only Новосибирск
// is left once Ницца (the first on Н in every order here) is out of play.
void TestSession::russiaOnlyRepliesAndHints_data()
{
    QTest::addColumn<int>("opponent");
    QTest::newRow("list order") << int(Opponent::ListOrder);
    QTest::newRow("expert") << int(Opponent::Expert);
    QTest::newRow("random") << int(Opponent::Random);
    QTest::newRow("cunning") << int(Opponent::Cunning);
}

void TestSession::russiaOnlyRepliesAndHints()
{
    QFETCH(int, opponent);
    SessionFixture game;
    ReplyChooser& replies = game.lists.Replies();
    // A game without words, so the counts below are taken with the russia setting in force and
    // nothing used yet.
    game.play({u"#russia"_s, u"#opponent:"_s + QString::number(opponent)});
    // An empty letter counts the free cities on all letters. Of the 13 listed, the two French, the
    // Italian, Курск and Алматы fall out.
    QCOMPARE(replies.freeCountOn(QString()), 8);   // the Russian cities
    QCOMPARE(replies.freeCountOn(u"Н"), 1);
    const MemTable* cities = game.lists.MemTableEh_T;
    // mostPopulousFree() gives a record's index in the city table, not a name, so the name is read
    // through the CITY field.
    QCOMPARE(cities->valueAt(replies.mostPopulousFree(u"Н"), cities->fieldIndex(u"CITY")).toString(), u"Новосибирск"_s);
    // Starting again on the same fixture clears the log. Казань leads to Н, where one city is
    // left, so even the random opponent has a single possible reply.
    game.play({u"#russia"_s, u"#opponent:"_s + QString::number(opponent), u"#trust"_s, u"Казань"_s});
    QCOMPARE(game.log(), (QStringList{u"Казань|???|игрок"_s, u"Новосибирск|Россия|программа"_s}));
    QCOMPARE(replies.freeCountOn(u"Н"), 0);
    // With nothing free on the letter the index is -1, which must not be used to read the table.
    QCOMPARE(replies.mostPopulousFree(u"Н"), -1);
}

void TestSession::clocksCountOnlyWhileRunning()
{
    SessionFixture game;
    game.settings->setSecondsPerMove(15);
    // 3 + 2 ticks count and the 20 between the pauses do not. That makes 5 seconds of play and
    // leaves 15 - 5 = 10 for the move.
    game.play({u"#tick:3"_s, u"#pause"_s, u"#tick:20"_s, u"#pause"_s, u"#tick:2"_s});
    QCOMPARE(game.session->gameSeconds(), 5);
    QCOMPARE(game.session->moveSecondsLeft(), 10);
    game.session->stop();
    // After a stop no move is awaited, so no time is left for one, while the game's own seconds
    // keep their last value.
    QCOMPARE(game.session->moveSecondsLeft(), 0);
    game.session->tick();   // no game: the clock stands
    QCOMPARE(game.session->gameSeconds(), 5);
}

// Named by another spelling, the listed city is used: no reply, hint or lesson offers it again.
void TestSession::anAliasIsItsListedCity()
{
    SessionFixture game;
    game.play({u"#letter:а"_s});
    // The count before any move is the base: Архангельск, Астрахань, Анкона and Алматы, so 4, and
    // 2 after the next game's moves.
    const int free = game.lists.Replies().freeCountOn(u"А");
    game.play({u"#letter:а"_s, u"Алма-Ата"_s});
    QCOMPARE(game.lists.Replies().freeCountOn(u"А"), free - 2);   // Алматы, and the reply Архангельск
    // The lookup treats a space like the hyphen and ignores case.
    QCOMPARE(game.lists.ListedName(u"алма ата"_s), u"Алматы"_s);
    QVERIFY(!game.lists.AddCity(u"Алма-Ата"_s, {}, 4));           // a known city, not one to learn
    // The 13 lines of Cities.txt and no more: neither the alias nor the refused addition has made
    // a record.
    QCOMPARE(game.lists.MemTableEh_T->totalRecordCount(), 13);
}

void TestSession::signalsDescribeEveryChange()
{
    SessionFixture game;
    QList<GameState> states;
    QStringList letters, drawn;
    int cleared = 0;
    // Connected after the fixture is built, so changes caused by listsLoaded() are not recorded
    // and the list begins with Running.
    connect(game.session.get(), &GameSession::stateChanged, this, [&](GameState s) { states << s; });
    connect(game.session.get(), &GameSession::letterChanged, this, [&](const QString& l) { letters << l; });
    connect(game.session.get(), &GameSession::movesCleared, this, [&] { ++cleared; });
    connect(game.session.get(), &GameSession::moveAppended, this,
            [&](int index, const GameMove& move) { drawn << QString::number(index) + u':' + move.city; });
    game.play({u"Москва"_s, u"#pause"_s, u"#pause"_s, u"#stop"_s});
    QCOMPARE(states, (QList<GameState>{GameState::Running, GameState::Paused, GameState::Running, GameState::Idle}));
    // The start clears the letter, Москва sets А and the reply sets К. Pausing and stopping
    // announce no letter.
    QCOMPARE(letters, (QStringList{QString(), u"А"_s, u"К"_s}));
    // Indexes start at 0 and run on through the moves of both sides.
    QCOMPARE(drawn, (QStringList{u"0:Москва"_s, u"1:Архангельск"_s}));
    // The log is cleared at the start and not at the stop, so a finished game can still be read.
    QCOMPARE(cleared, 1);
}

// Runs the tests under QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
