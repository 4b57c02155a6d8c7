/*
 * Decides, before the application object exists, whether the program ends at once and with which
 * status. The arguments are first parsed into a CommandLine value without printing;
 * ExitStatusBeforeStart then prints its texts and acts on it. Only when parsing leaves the exit
 * status unset do the platform and display values go on to the display check, which can still end
 * the program with status 1. One table of Qt's options drives both the parser's setup and the
 * refusal of values joined by an equals sign.
 */
#include "platform/forms/CommandLine.h"

#include "platform/forms/DisplayCheck.h"
#include "platform/forms/Product.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace forms {
namespace {

// When exitStatus is set, platform and display stay empty, because each path that ends the program
// returns before they are filled in.
struct CommandLine {
    // Set when the program ends here: 0 after --help or --version, 2 after bad usage.
    std::optional<int> exitStatus;
    QString standardOutput; // printed before the program ends
    QString standardError;
    QString platform; // the values of Qt's -platform and -display options, empty when not given
    QString display;
};

const QString ProgramName = QString::fromLatin1(Product::ProgramName);
const QString Version = QString::fromLatin1(Product::Version);

// How an option takes its value: Switch takes none, NextArgument only as in "-platform xcb",
// NextArgumentOrEqualsSign also as in "-style=name".
enum class ValueForm { Switch, NextArgument, NextArgumentOrEqualsSign };

struct QtOption {
    const char* name;
    ValueForm form;
    // Empty for a switch, and not read for one: the form decides whether a value is expected.
    const char* valueName;
    const char* description;
};

// The options the application object reads itself (QGuiApplication, QApplication and the X11
// platform). They pass through; the parser only has to know them so as not to refuse them.
constexpr QtOption QtOptions[] = {
    {"platform", ValueForm::NextArgument, "name",
     "The Qt platform to run on (the default on Linux is xcb, X11)."},
    {"display", ValueForm::NextArgument, "name", "The X11 display to use instead of $DISPLAY."},
    {"platformpluginpath", ValueForm::NextArgument, "path", "A folder of Qt platform plugins."},
    {"platformtheme", ValueForm::NextArgument, "name", "The Qt platform theme."},
    {"plugin", ValueForm::NextArgument, "name", "An additional Qt plugin to load."},
    {"qwindowgeometry", ValueForm::NextArgument, "geometry",
     "Geometry of the first window (not used by zivo)."},
    {"geometry", ValueForm::NextArgument, "geometry", "The same as -qwindowgeometry."},
    {"qwindowicon", ValueForm::NextArgument, "icon", "The default window icon."},
    {"qwindowtitle", ValueForm::NextArgument, "title", "Title of the first window."},
    {"name", ValueForm::NextArgument, "name", "The application's X11 resource name."},
    {"title", ValueForm::NextArgument, "title", "The application's X11 title."},
    {"visual", ValueForm::NextArgument, "visual", "The X11 visual."},
    {"session", ValueForm::NextArgument, "session", "Session management: the session to restore."},
    {"style", ValueForm::NextArgumentOrEqualsSign, "style", "The widget style."},
    {"stylesheet", ValueForm::NextArgumentOrEqualsSign, "file", "A style sheet for the widgets."},
    {"qmljsdebugger", ValueForm::NextArgumentOrEqualsSign, "options",
     "Options of the QML debugger."},
    {"reverse", ValueForm::Switch, "", "Lays out widgets right to left."},
    {"widgetcount", ValueForm::Switch, "", "Prints the number of widgets left at the end."},
    {"nograb", ValueForm::Switch, "", "Never grabs the mouse or keyboard (X11)."},
    {"dograb", ValueForm::Switch, "", "Allows grabs even under a debugger (X11)."},
    {"sync", ValueForm::Switch, "", "Runs X11 synchronously, for debugging."},
};

QString UsageLine() {
    return QStringLiteral("Usage: ") + ProgramName + QStringLiteral(" [options]");
}

// Reading and help share this setup, so the help cannot drift from what is accepted. showQtOptions
// affects the help text only; hidden options are still parsed.
void SetUpParser(QCommandLineParser& parser, bool showQtOptions) {
    // Qt's options are single-dash words (-platform); so are ours when given that way.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("A counting quiz with a Japanese interface: ninjas line up on the taskbar, "
                       "and you count them.\nRight-click the scroll for the menu (certificates, "
                       "About, Exit)."));
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")},
                      QStringLiteral("Show this help and exit.")});
    parser.addOption(
        {QStringLiteral("help-all"), QStringLiteral("Show this help with Qt's options and exit.")});
    parser.addOption({{QStringLiteral("v"), QStringLiteral("version")},
                      QStringLiteral("Show the version and exit.")});
    for (const QtOption& qt : QtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name),
                                  QString::fromLatin1(qt.description));
        // The value name is what makes the parser take the next argument as the option's value.
        // Without it the "xcb" of "-platform xcb" would count as a positional argument and be
        // refused; with one, a switch would swallow the argument after it.
        if (qt.form != ValueForm::Switch)
            option.setValueName(QString::fromLatin1(qt.valueName));
        if (!showQtOptions)
            option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// Builds a parser of its own, because the one that read the arguments hides Qt's options and
// --help-all has to list them.
QString HelpText(bool showQtOptions) {
    QCommandLineParser parser;
    SetUpParser(parser, showQtOptions);
    QString text = parser.helpText();
    // Without an application object the parser does not know the program's name.
    text.replace(QStringLiteral("<executable_name>"), ProgramName);
    return text;
}

// `what` is a whole sentence without a line break; the program's name before it and the usage line
// and hint after it are added here.
CommandLine UsageError(const QString& what) {
    CommandLine result;
    result.exitStatus = 2;
    result.standardError = ProgramName + QStringLiteral(": ") + what + QLatin1Char('\n') +
                           UsageLine() + QStringLiteral("\nTry '") + ProgramName +
                           QStringLiteral(" --help' for more information.\n");
    return result;
}

// Qt reads most of its options' values only from the next argument: "-platform=xcb" would be
// accepted here and then ignored by Qt. (-style=, -stylesheet= and -qmljsdebugger= it reads.)
QString QtOptionWithEqualsSign(const QStringList& arguments) {
    // Index 0 is the program itself, and everything after "--" is positional, so neither is
    // examined as an option.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        if (argument == QStringLiteral("--"))
            break;
        // "-platform=xcb" and "--platform=xcb" both become "platform=xcb", whose name is
        // "platform". The untouched argument is what gets returned, so the message quotes the
        // dashes as typed.
        argument.remove(QRegularExpression(QStringLiteral("^--?")));
        const QString name = argument.section(QLatin1Char('='), 0, 0);
        if (!argument.contains(QLatin1Char('=')))
            continue;
        for (const QtOption& qt : QtOptions)
            if (name == QLatin1String(qt.name) && qt.form != ValueForm::NextArgumentOrEqualsSign)
                return arguments[i];
    }
    return QString();
}

// Reads the arguments (the first is the program itself).
CommandLine ReadCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    SetUpParser(parser, false);
    // parse() only reports failure, where process() would end the program itself. Bad usage is
    // tested before help, so "--help --bogus" ends with status 2 and prints no help.
    if (!parser.parse(arguments))
        return UsageError(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return UsageError(QStringLiteral("Unexpected argument '") +
                          parser.positionalArguments().constFirst() + QStringLiteral("'."));
    // The parser treats both ways of giving a value alike, so this check has to go back to the raw
    // arguments.
    const QString equals = QtOptionWithEqualsSign(arguments);
    if (!equals.isEmpty())
        return UsageError(QStringLiteral("Qt's option '") + equals.section(QLatin1Char('='), 0, 0) +
                          QStringLiteral("' takes its value as the next argument."));

    CommandLine result;
    // Help wins over --version when both are given, and --help-all over --help.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        result.exitStatus = 0;
        result.standardOutput = HelpText(parser.isSet(QStringLiteral("help-all")));
        return result;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        result.exitStatus = 0;
        result.standardOutput = ProgramName + QLatin1Char(' ') + Version + QLatin1Char('\n');
        return result;
    }
    // value() is empty for an option not given and the last one for a repeated option: "-display
    // :1 -display :2" yields ":2".
    result.platform = parser.value(QStringLiteral("platform"));
    result.display = parser.value(QStringLiteral("display"));
    return result;
}

} // namespace

std::optional<int> ExitStatusBeforeStart(int argc, char** argv) {
    QStringList arguments;
    // Converted by hand, since Qt's own argument list needs an application object.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine = ReadCommandLine(arguments);
    // Both texts are empty when the program may go on, so these calls then print nothing.
    std::fputs(commandLine.standardOutput.toLocal8Bit().constData(), stdout);
    std::fputs(commandLine.standardError.toLocal8Bit().constData(), stderr);
    if (commandLine.exitStatus)
        return commandLine.exitStatus;
    const QString problem = DisplayProblem(commandLine.platform, commandLine.display);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
        // Status 1 tells an unreachable display from bad usage, which gives 2.
        return 1;
    }
    // Only informs and does not end the program. Coming after the display test, it is not printed
    // when the start fails.
    const QString notice = PlatformNotice(commandLine.platform);
    if (!notice.isEmpty())
        std::fprintf(stderr, "%s\n", notice.toLocal8Bit().constData());
    return std::nullopt;
}

} // namespace forms
