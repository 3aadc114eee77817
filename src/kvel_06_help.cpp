/*
 * Builds the help texts as HTML and shows them in two dialogs. Constant arrays hold pairs of plain
 * text; table() turns an array into a two-column HTML table and passes both texts of a pair
 * through shown(), which escapes them. RulesText() joins these tables to rules written directly as
 * HTML, and the constructor of THelpWindow hands the result to its browser. ShowAbout() puts
 * AboutText() into a message box in a similar way. The HTML is built anew on each call, so no
 * state is shared.
 */
#include "kvel_06_help.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// One table row. Both texts are plain, not HTML: shown() escapes them, so a tag written here would
// appear on the screen as typed. The pointers refer to string literals, which live as long as the
// program, so an Entry owns nothing.
struct Entry {
    const char16_t* term;
    const char16_t* meaning;
};

// The messages as the game shows them, so that a player can find the one on the screen.
const Entry kMessages[] = {
    {u"Ну, ты и Субъект !  Грамоте не обучен, что ли ?", u"Город начинается не на ту букву, что стоит в поле «на букву»."},
    {u"Такой город уже был !", u"Этот город уже называли в этой игре; его строка выделена в списке ходов."},
    {u"А нет такого города и все тут !", u"Программа не знает такого города. Включите «Режим обучения программы», чтобы научить её."},
    {u"Ok. Повторите Ваш город!", u"Новый город записан в список; назовите его ещё раз, чтобы сделать ход."},
    {u"Ошибка !", u"Город не удалось добавить в список."},
    {u"Не указано время игры...", u"Задайте время игры в минутах или отметьте «Не ограничено»."},
    {u"Время на ход вышло! Победила программа!", u"Вы не успели назвать город за время, выбранное в «Настройка → Время на ход»."},
    {u"Стоп игра. Программа проиграла...", u"У программы не осталось городов на нужную букву: Вы победили."},
    {u"Стоп Игра! Вы победили!", u"Время игры вышло (или нажат «Стоп»), последний город назвали Вы."},
    {u"Стоп Игра! Победила программа!", u"Время игры вышло (или нажат «Стоп»), последний город назвала программа."},
    {u"Стоп Игра! Победитель неизвестен!", u"Игра кончилась, а города никто не назвал."},
    {u"Играем только городами России!", u"Выбрано «Настройка → Города → Только Россия», а этот город — другой страны."},
    {u"Победил Игрок 1!", u"Игра двух игроков кончилась (время вышло или нажат «Стоп»), последний город назвал Игрок 1; "
                          u"так же — Игрок 2."},
    {u"Not found", u"В окне «Страны-Города» нет города, начинающегося с введённого текста."},
};

const Entry kOpponents[] = {
    {u"По порядку списка", u"называет первый свободный город на нужную букву в порядке списка."},
    {u"Знаток", u"называет самый крупный свободный город."},
    {u"Случайный", u"выбирает город наугад, крупные — чаще."},
    {u"Хитрый", u"выбирает город, после которого у Вас останется меньше всего ответов."},
    {u"Второй игрок", u"играют двое за одним компьютером, программа только судит; ходы по очереди."},
};

// These names go out without «», as RulesText() passes false for quoted. The rows are text only
// and bind no key, so a shortcut changed elsewhere has to be changed here by hand.
const Entry kKeys[] = {
    {u"F1", u"эти правила"},
    {u"F2, F3, F4", u"Старт, Пауза (Продолжить), Стоп"},
    {u"F5", u"подсказка: сколько городов осталось на букву и пример"},
    {u"F6, F7", u"статистика, карта ходов"},
    {u"F8", u"история игр: прошлые игры, их ходы и путь на карте"},
    {u"Enter", u"назвать город (кнопка OK)"},
    {u"F10", u"открыть меню; дальше — стрелки и Enter"},
    {u"Alt+И, Alt+Н, Alt+С", u"меню «Игра», «Настройка», «Справка»; подчёркнутая буква пункта выбирает его"},
    {u"Ctrl+Q", u"выход из программы"},
};

// Keeps the double spaces of a message, which HTML would fold into one.
QString shown(const char16_t* text)
{
    // The escaping has to come first: done after the replacement, it would turn the & of &nbsp;
    // into &amp; and the entity would show as text. In "Субъект !  Грамоте" the two spaces become
    // "&nbsp; ", which keeps the width and still leaves a plain space where the line can wrap.
    return QString::fromUtf16(text).toHtmlEscaped().replace(QStringLiteral("  "), QStringLiteral("&nbsp; "));
}

// N is deduced from the array, so a row added to a list needs no count changed. It also means that
// only a real array can be passed, not a pointer to its first entry.
template <size_t N>
QString table(const Entry (&entries)[N], bool quoted)
{
    QString html = QStringLiteral("<table cellspacing='0' cellpadding='3'>");
    for (const Entry& e : entries) {
        const QString term = quoted ? QStringLiteral("«%1»").arg(shown(e.term)) : shown(e.term);
        // Both texts go into one arg() call, which fills %1 and %2 in a single pass. With two
        // chained calls, a "%2" inside the term would be taken for the second placeholder.
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(term, shown(e.meaning));
    }
    return html + QStringLiteral("</table>");
}

}   // namespace

// Unlike the rows of the tables, the paragraphs here are HTML already and do not pass through
// shown(): a literal < or & in them has to be written as an entity. Each heading stands just
// before the table it belongs to, so the order of the sum is the order on the page.
QString RulesText()
{
    return QStringLiteral(
               "<h2>Правила игры</h2>"
               "<p>Вы и программа по очереди называете города. Каждый город начинается на букву, "
               "которой кончился предыдущий (её показывает поле «на букву»). Буквы Ъ, Ь и Ы не "
               "считаются — берётся буква перед ними; Ё считается за Е. Один город дважды в игре не "
               "называют.</p>"
               "<p>Игру начинаете Вы — с любого города: нажмите «Старт», напишите город и нажмите "
               "Enter или OK. Программа отвечает сразу.</p>"
               "<p>Игра идёт на время: «Время игры (мин)» или «Не ограничено». Когда время вышло или "
               "нажат «Стоп», побеждает тот, кто назвал город последним. Если программе нечего "
               "ответить, Вы побеждаете сразу. Если выбрано «Время на ход» и Вы не успели, "
               "побеждает программа.</p>"
               "<p>«Верить игроку на слово ...»: программа принимает любой город, даже незнакомый. "
               "«Режим обучения программы» (меню «Настройка»): незнакомый город можно записать в "
               "список, указав примечание и страну.</p>"
               "<h3>Сообщения</h3>")
        + table(kMessages, true) + QStringLiteral("<h3>Соперники</h3>") + table(kOpponents, true)
        + QStringLiteral("<p>Соперника и время на ход выбирают в меню «Настройка»; выбор виден в строке "
                         "состояния внизу окна.</p><h3>Клавиши</h3>")
        + table(kKeys, false);
}

// Everything made here has the dialog as its parent, directly or through the layout, and is
// deleted with it. The text is set once, so a window that stays open does not follow later
// changes.
THelpWindow::THelpWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Правила игры"));
    Browser_Rules = new QTextBrowser(this);
    Browser_Rules->setObjectName(QStringLiteral("Browser_Rules"));
    Browser_Rules->setAccessibleName(QStringLiteral("Правила игры"));
    Browser_Rules->setHtml(RulesText());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // button() finds the button because Close was asked for when the box was made; for a button
    // not asked for it returns null. The text replaces the caption that Qt would supply.
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
    // Close has the reject role, so a click arrives as rejected(), not accepted(). The dialog then
    // ends through the same reject() that Esc calls.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    // The stretch of 1 gives the extra height of a resized window to the text, while the buttons
    // keep theirs.
    layout->addWidget(Browser_Rules, 1);
    layout->addWidget(buttons);
    resize(620, 640);
}

// %1 is replaced by the version. CITIES_VERSION must expand to a string literal, because
// QStringLiteral works on literals at compile time; a variable would not compile here.
QString AboutText()
{
    return QStringLiteral(
               "<h3>Игра в «Города»</h3><p>Версия %1</p>"
               "<p>Программа распространяется по лицензии MIT (файл LICENSE).<br>"
               "© 2026 The Города developers</p>"
               "<p><b>Данные</b> (подробно — файл SOURCES рядом с программой):</p><ul>"
               "<li>Города: <a href='https://www.geonames.org/'>GeoNames</a>, лицензия "
               "<a href='https://creativecommons.org/licenses/by/4.0/'>CC BY 4.0</a>; списки Cities.txt и "
               "CityFacts.txt — изменённая выборка этих данных под той же лицензией.</li>"
               "<li>Страны и регионы: ISO 3166-1 и ISO 3166-2 с переводами из пакета iso-codes, "
               "© авторы и переводчики iso-codes, лицензия GNU LGPL 2.1 или более поздняя.</li>"
               "<li>Названия регионов: Unicode CLDR, © 1991-2022 Unicode, Inc., лицензия "
               "Unicode-DFS-2016.</li></ul>")
        .arg(QStringLiteral(CITIES_VERSION));
}

void ShowAbout(QWidget* parent)
{
    // The box lives on the stack, which works because exec() returns only after it is closed. The
    // properties below therefore have to be set before that call.
    QMessageBox box(QMessageBox::Information, QStringLiteral("О программе"), AboutText(), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("AboutBox"));
    box.setTextFormat(Qt::RichText);
    // Makes the links in the text usable by mouse and keyboard, and lets the text be selected for
    // copying.
    box.setTextInteractionFlags(Qt::TextBrowserInteraction);
    box.exec();
}
