// TForm4: the map window. The world comes from the lists' facts table, the route from the session's
// log and its two signals; the drawing is MapCanvas's.

#include "map/kvel_04_map.h"

#include "core/kvel_000_str.h"
#include "widgets/kvel_000_ui.h"
#include "core/citylists.h"
#include "core/session.h"
#include "core/sidename.h"
#include "core/cityfacts.h"
#include "core/cityname.h"
#include "core/settingstable.h"
#include "map/mapcanvas.h"
#include "map/mapprojection.h"
#include "core/memtable.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

TForm4* Form4 = nullptr;

namespace {


QString trimmedKey(const QString& cell) { return cell.trimmed(); }
QString foldedKey(const QString& cell) { return FoldCityName(cell); }

}   // namespace

void ShowMapWindow(CityLists& lists, GameSession& session, QWidget* mainWindow)
{
    if (!Form4)
        Form4 = new TForm4(lists, session, mainWindow);
    Form4->show();
    Form4->raise();
    Form4->activateWindow();
}

TForm4::TForm4(CityLists& lists, GameSession& session, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), m_lists(lists), m_session(session)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Карта"));
    m_countryRows.keyOf = trimmedKey;
    m_cityRows.keyOf = foldedKey;

    Map = new MapCanvas(this);
    Map->setAccessibleName(QStringLiteral("Карта игры"));
    Map->setOutlines(MapCanvas::bundledOutlines());
    Map->setToolTipProvider([this](int city) { return cityToolTip(city); });
    Map->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* saveAction = new QAction(QStringLiteral("Сохранить картинку…"), Map);
    saveAction->setShortcut(QKeySequence::Save);
    saveAction->setShortcutContext(Qt::WindowShortcut);
    connect(saveAction, &QAction::triggered, this, &TForm4::savePictureAs);
    auto* worldAction = new QAction(QStringLiteral("Весь мир"), Map);
    connect(worldAction, &QAction::triggered, Map, &MapCanvas::showWholeWorld);
    Map->addActions({saveAction, worldAction});

    Label_Unmapped = new QLabel(this);
    Label_Unmapped->setObjectName(QStringLiteral("Label_Unmapped"));
    Label_Unmapped->setWordWrap(true);
    Label_Unmapped->setTextFormat(Qt::PlainText);
    Label_Unmapped->hide();
    Btn_Save = new QPushButton(QStringLiteral("Сохранить картинку…"), this);
    Btn_Save->setObjectName(QStringLiteral("Btn_Save"));
    Btn_Save->setAutoDefault(false);
    Btn_Save->setFocusPolicy(Qt::TabFocus);
    connect(Btn_Save, &QPushButton::clicked, this, &TForm4::savePictureAs);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 2, 6, 4);
    bar->addWidget(Label_Unmapped, 1);
    bar->addWidget(Btn_Save, 0, Qt::AlignBottom | Qt::AlignRight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Map, 1);
    layout->addLayout(bar);

    connect(&m_session, &GameSession::moveAppended, this, &TForm4::moveAppended);
    connect(&m_session, &GameSession::movesCleared, this, &TForm4::moveLogCleared);
    // The facts are read at the first tick, just after the country list: a map opened before
    // that picks them up once the tick is over.
    connect(&m_lists, &CityLists::countryChoicesChanged, this, [this] { QTimer::singleShot(0, this, &TForm4::syncWorld); });

    const QByteArray geometry = ReadSetting(*OpenProgramSettings(), ProgramSettings::mapGeometry);
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        placeBesideMainWindow();
    syncWorld();
}

TForm4::~TForm4()
{
    if (isVisible())
        rememberGeometry();
    if (Form4 == this)
        Form4 = nullptr;
}

// At the main window's right, or its left, narrower if need be; where neither side has room for a
// useful map but the screen has, the main window moves aside for it; else in the screen's lower
// right corner, over a part of the main window.
void TForm4::placeBesideMainWindow()
{
    QSize preferred(900, 520);
    const int usableWidth = 560, gap = 8;
    resize(preferred);
    QWidget* mainWindow = parentWidget();
    if (!mainWindow)
        return;
    const QRect main = mainWindow->frameGeometry();
    const QScreen* screen = mainWindow->screen();
    const QRect free = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), preferred);
    const int frameWidth = frameGeometry().width() - width();
    preferred = preferred.boundedTo(free.size() - (frameGeometry().size() - size()));
    resize(preferred);
    const int rightRoom = free.right() - main.right() - gap - frameWidth;
    const int leftRoom = main.left() - free.left() - gap - frameWidth;
    const int top = std::clamp(main.top(), free.top(), std::max(free.top(), free.bottom() - preferred.height()));
    if (rightRoom >= usableWidth) {
        resize(std::min(preferred.width(), rightRoom), preferred.height());
        move(main.right() + gap, top);
    } else if (leftRoom >= usableWidth) {
        resize(std::min(preferred.width(), leftRoom), preferred.height());
        move(main.left() - gap - frameGeometry().width(), top);
    } else if (mainWindow->isWindow() && main.width() + gap + usableWidth + frameWidth <= free.width()) {
        // Room on the screen, not beside the main window where it stands: the main window moves
        // to the left just enough, the map takes the right.
        const int left = std::max(free.left(), free.right() - main.width() - gap - frameWidth - preferred.width());
        mainWindow->move(left, main.top());
        const QRect moved = mainWindow->frameGeometry();
        resize(std::min(preferred.width(), free.right() - moved.right() - gap - frameWidth), preferred.height());
        move(moved.right() + gap, top);
    } else {
        move(std::max(free.left(), free.right() - frameGeometry().width()),
             std::max(free.top(), free.bottom() - frameGeometry().height()));
    }
}

void TForm4::rememberGeometry() const
{
    WriteSetting(*OpenProgramSettings(), ProgramSettings::mapGeometry, saveGeometry());
}

void TForm4::showEvent(QShowEvent* event)
{
    syncWorld();
    QWidget::showEvent(event);
}

void TForm4::closeEvent(QCloseEvent* event)
{
    rememberGeometry();
    QWidget::closeEvent(event);
}

// --- the world and the route

void TForm4::syncWorld()
{
    const CityFacts& facts = m_lists.Facts();
    if (facts.count() == m_worldSize)
        return;
    std::vector<QPointF> points;
    points.reserve(size_t(facts.count()));
    for (const CityFact& fact : facts.all()) {
        points.push_back(fact.hasCoordinates() ? MapProjection::project(fact.latitude, fact.longitude)
                                               : QPointF(std::nan(""), std::nan("")));
    }
    Map->setCities(std::move(points));
    m_worldSize = facts.count();
    readLog();   // the route's places come from the same table
}

// The moves made so far: the map may open in the middle of a game.
void TForm4::readLog()
{
    m_moves = 0;
    m_unmapped.clear();
    Map->clearRoute();
    const QList<GameMove>& moves = m_showingStored ? m_storedMoves : m_session.moves();
    // A stored game of two players has a move of the second player; a live one says so itself.
    m_twoPlayers = m_showingStored ? std::any_of(moves.begin(), moves.end(),
                                                 [](const GameMove& m) { return m.side == Side::SecondPlayer; })
                                   : m_session.twoPlayers();
    Map->setSideNames(SideName(Side::Player, m_twoPlayers),
                      m_twoPlayers ? SideName(Side::SecondPlayer, true) : SideName(Side::Program, false));
    for (const GameMove& move : moves) {
        if (!move.city.isEmpty())
            addMove(move);
    }
    showUnmapped();
}

void TForm4::addMove(const GameMove& move)
{
    ++m_moves;
    const CityFacts& facts = m_lists.Facts();
    const CityFact* fact = facts.find(move.city);
    if (fact && fact->hasCoordinates()) {
        const int index = int(fact - facts.all().data());
        Map->appendStop({MapProjection::project(fact->latitude, fact->longitude), move.city, m_moves,
                         move.side == Side::Player, index, SideName(move.side, m_twoPlayers)});
    }
    else
        m_unmapped.append(move.city);
}

void TForm4::showStoredGame(const QList<GameMove>& moves)
{
    m_showingStored = true;
    m_storedMoves = moves;
    syncWorld();
    readLog();
}

void TForm4::moveAppended(int, const GameMove& move)
{
    if (m_showingStored) {
        // The live game takes the map back, with every move it has made.
        m_showingStored = false;
        m_storedMoves.clear();
        syncWorld();
        readLog();
        return;
    }
    if (m_lists.Facts().count() != m_worldSize) {
        syncWorld();   // reads the whole game, this move included
        return;
    }
    if (m_moves == 0 && m_twoPlayers != m_session.twoPlayers()) {
        readLog();   // a new game of the other kind: the legend's names change
        return;
    }
    addMove(move);
    showUnmapped();
}

void TForm4::moveLogCleared()
{
    m_showingStored = false;
    m_storedMoves.clear();
    m_moves = 0;
    m_unmapped.clear();
    Map->clearRoute();
    showUnmapped();
    syncWorld();
}

void TForm4::showUnmapped()
{
    Label_Unmapped->setText(QStringLiteral("нет на карте: ") + m_unmapped.join(QStringLiteral(", ")));
    Label_Unmapped->setVisible(!m_unmapped.isEmpty());
}

// --- the tooltip

int TForm4::RecordFinder::find(const MemTable* table, int keyField, const QString& key)
{
    if (!table || keyField < 0 || key.isEmpty())
        return -1;
    if (table != m_table)
        rebuild(table, keyField);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int row = m_rows.value(key, -1);
        if (row >= 0 && row < table->totalRecordCount() && keyOf(table->valueAt(row, keyField).toString()) == key)
            return row;
        if (table->generation() == m_generation)
            return -1;   // the positions are current: the key is not in the table
        rebuild(table, keyField);
    }
    return -1;
}

void TForm4::RecordFinder::rebuild(const MemTable* table, int keyField)
{
    m_rows.clear();
    m_table = table;
    m_generation = table->generation();
    const int count = table->totalRecordCount();
    m_rows.reserve(count);
    for (int row = count - 1; row >= 0; --row)   // backwards: of equal keys the first record stays
        m_rows[keyOf(table->valueAt(row, keyField).toString())] = row;
}

QString TForm4::cityToolTip(int city)
{
    if (city < 0 || city >= m_lists.Facts().count())
        return QString();
    const CityFact& fact = m_lists.Facts().at(city);
    QStringList lines{fact.city};

    const MemTable* countries = m_lists.MemTableEh_C;
    const int countryRow = m_countryRows.find(countries, countries->fieldIndex(u"CODE"), QString::number(fact.countryCode));
    if (countryRow >= 0) {
        const QString country = TrimControl(countries->valueAt(countryRow, countries->fieldIndex(u"COUNTRY")).toString());
        if (!country.isEmpty())
            lines << QStringLiteral("Страна: ") + country;
    }
    const MemTable* cities = m_lists.MemTableEh_T;
    const int cityRow = m_cityRows.find(cities, cities->fieldIndex(u"CITY"), FoldCityName(fact.city));
    if (cityRow >= 0) {
        const QString region = TrimControl(cities->valueAt(cityRow, cities->fieldIndex(u"NOTE")).toString());
        if (!region.isEmpty())
            lines << QStringLiteral("Регион: ") + region;
    }
    if (fact.population > 0)
        lines << QStringLiteral("Население: ") + QLocale(QLocale::Russian).toString(fact.population);
    // Where the points crowd, the tooltip tells which move this was.
    const QString folded = FoldCityName(fact.city);
    for (const MapStop& stop : Map->route()) {
        if (FoldCityName(stop.name) == folded)
            lines << QStringLiteral("Ход %1: %2").arg(stop.number).arg(stop.side);
    }
    return lines.join(QLatin1Char('\n'));
}

// --- the picture

bool TForm4::savePicture(const QString& path)
{
    // The map alone, without the bar below it, at the size the window's layout gives it.
    layout()->activate();
    const QImage picture = Map->grab().toImage();
    QSaveFile file(path);
    QString reason;
    if (!file.open(QIODevice::WriteOnly))
        reason = file.errorString();
    else if (!picture.save(&file, "PNG"))
        reason = file.errorString().isEmpty() ? QStringLiteral("запись PNG не удалась") : file.errorString();
    else if (!file.commit())
        reason = file.errorString();
    if (reason.isEmpty())
        return true;
    ShowError(QStringLiteral("Не удалось сохранить картинку\n") + QDir::toNativeSeparators(path) + QStringLiteral("\n")
                  + reason,
              this);
    return false;
}

void TForm4::savePictureAs()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить картинку"),
                                                QDir(folder).filePath(QStringLiteral("Карта игры.png")),
                                                QStringLiteral("Картинки PNG (*.png)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    savePicture(path);
}
