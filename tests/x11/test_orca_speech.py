#!/usr/bin/python3
"""The real game played by keys beside a real screen reader, Orca, and what it says.

    test_orca_speech.py ZIVO CASE

Runs inside orca_session.sh --orca-later, which gives a Japanese desktop, the buses and
$ORCA_START. What Orca says is read from its debug file's "SPEECH OUTPUT" lines, in the kana
readings the game gives its texts. CASE is one of:
  game-0, game-1, game-2  a whole game on level 下, 中 or 上, played by ear: every answer is
                          counted from what Orca said of the line-up and the question alone, and
                          all ten are right; every text the game shows is said, once, in order
  hidden                  no control that the game has hidden is read, from the start to the
                          first answer
  later                   Orca started after the game hears it
  flat-review             Orca's own keys on the scroll (flat review, where am I) go to Orca,
                          not to the game
  about                   the About box is read with its texts
  bridge-off              QT_LINUX_ACCESSIBILITY_ALWAYS_ON=0 or empty keeps the game off the
                          accessibility bus while no screen reader runs; unset, it is on it
Exits 0 when all holds, 1 with the reasons and the transcript otherwise.
"""
import os
import re
import shutil
import subprocess
import sys
import time

# What the game's texts are read as: their readings, kanji written in kana.
REQUEST = "レベルをえらぶでござる。"
WAITING = " 、"
PROMPT = " かいとう       にん"
RIGHT = "  せいかい "
# A question asks for a build (なみ, ふと, ほそ) or a colour (くろ, あか, はい), and a figure is
# read as its colour and its build: "あかふと" is a red, stout one.
BUILDS = ["なみ", "ふと", "ほそ"]
COLOURS = ["くろ", "あか", "はい"]
QUESTIONS = [word + "にんのかずはなんにん？" for word in BUILDS + COLOURS]
FIGURES = [colour + build for build in BUILDS for colour in COLOURS]
LEVEL_BUTTONS = ["げ", "ちゅう", "じょう"]
# Orca's words on a Japanese desktop: the role names of a notification and of a push button.
NOTICE = "通知 "
PUSH_BUTTON = " プッシュボタン"


def verdict(rate):
    if rate >= 10:
        return "おめでとう｡めんきょかいでんでござる｡"
    if rate == 9:
        return "おしいでござる｡"
    if rate >= 5:
        return "なかなかでござるな。"
    return "もうすこしがんばるでござる｡"


def question_number(n):
    return " だい %d もん" % n


def wrong(count):
    return " ふせいかい（ %dにん）" % count


def rate_text(rate):
    return " せいかいりつ： %dわり" % rate


def line_up(text):
    """The figures of a line-up as it was read, or None when the text is no line-up."""
    figures = text.split(" ")
    if len(figures) == 10 and all(figure in FIGURES for figure in figures):
        return figures
    return None


def count_by_ear(figures, question):
    """How many of the figures heard the question heard asks for."""
    word = question[:-len("にんのかずはなんにん？")]
    if word in BUILDS:
        return sum(1 for figure in figures if figure.endswith(word))
    return sum(1 for figure in figures if figure.startswith(word))


class Transcript:
    """What Orca has said so far, one utterance an entry, as it says it."""

    LINE = re.compile(r"SPEECH OUTPUT: '(.*)'(\{.*\}|\s.*)?$")

    def __init__(self, path):
        self.path = path

    def said(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                lines = log.read().splitlines()
        except OSError:
            return []
        spoken = []
        for line in lines:
            match = self.LINE.search(line)
            if match:
                spoken.append(match.group(1))
        return spoken

    def lines(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                return [line for line in log.read().splitlines() if "SPEECH OUTPUT:" in line]
        except OSError:
            return []

    def notices(self):
        """The texts Orca read as notifications, as the game showed them."""
        return [plain(entry[len(NOTICE):]) for entry in self.said()
                if entry.startswith(NOTICE)]


def plain(text):
    # Orca ends an utterance that ends in a letter or digit with a full stop of its own.
    if text.endswith(".") and len(text) > 1 and text[-2].isalnum():
        return text[:-1]
    return text


def wait_until(condition, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "150", *names], check=True)


class Session:
    def __init__(self, zivo):
        self.transcript = Transcript(os.environ["ORCA_DEBUG_FILE"])
        self.problems = []
        home = os.environ["HOME"]
        # The settings file lives beside the executable: each session has its own copy.
        self.zivo = os.path.join(home, "zivo")
        shutil.copy(zivo, self.zivo)
        self.game = None
        self.log = os.path.join(home, "zivo.log")

    def start_orca(self):
        subprocess.run([os.environ["ORCA_START"]], check=True)

    def start_game(self, always_on=None):
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb")
        environment.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        if always_on is not None:
            environment["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = always_on
        with open(self.log, "w") as log:
            self.game = subprocess.Popen([self.zivo], env=environment, stdout=log, stderr=log)

    def stop_game(self):
        if self.game and self.game.poll() is None:
            self.game.terminate()
            try:
                self.game.wait(10)
            except subprocess.TimeoutExpired:
                self.game.kill()
                self.game.wait()

    def expect(self, condition, problem):
        if not condition:
            self.problems.append(problem)
        return condition

    def wait_for_notice(self, text, count=1, timeout=30):
        return self.expect(
            wait_until(lambda: self.transcript.notices().count(text) >= count, timeout),
            "never read: %r (time %d)" % (text, count))

    def wait_for_notice_matching(self, pattern, count, timeout):
        matching = lambda: sum(1 for t in self.transcript.notices() if pattern(t))
        return wait_until(lambda: matching() >= count, timeout)

    def keep_transcript(self):
        """Keeps what Orca said, with its times, beside the session's logs."""
        with open(os.path.join(os.environ["HOME"], "..", "transcript.txt"), "w",
                  encoding="utf-8") as kept:
            for line in self.transcript.lines():
                kept.write(line + "\n")

    def report(self):
        if not self.problems:
            return 0
        print("FAILED:")
        for problem in self.problems:
            print("  " + problem)
        print("What Orca said:")
        for entry in self.transcript.said():
            print("  " + entry)
        return 1


def is_judgement(text):
    return text == RIGHT or text.startswith(" ふせいかい（")


def choose_level(level):
    keys(*(["Right"] * level), "Return")


def answer(session, entry):
    """Chooses an entry as a blind player does: each key waits until the entry it reached has
    been read."""
    # Down opens the list on its first entry, " 0"; each further Down moves one entry on.
    opened = len(session.transcript.said())
    for step in range(0, entry + 1):
        keys("Down")
        session.expect(
            wait_until(lambda: " %d" % step in map(plain, session.transcript.said()[opened:]),
                       5), "the entry %d was not read when it was reached" % step)
    keys("Return")


def answer_by_ear(session, question):
    """The answer to the question, counted from what Orca said since the question's number:
    the line-up, then the question."""
    notices = session.transcript.notices()
    starts = [i for i, t in enumerate(notices) if t == question_number(question)]
    if not starts:
        return None
    heard = notices[starts[-1]:]
    figures = next((line_up(t) for t in heard if line_up(t)), None)
    asked = next((t for t in heard if t in QUESTIONS), None)
    if figures is None or asked is None:
        session.expect(False, "question %d: the line-up or the question was not heard: %r" %
                       (question, heard))
        return None
    return count_by_ear(figures, asked)


def play_game(session, level):
    session.start_orca()
    session.start_game()
    if not session.wait_for_notice(REQUEST):
        return
    choose_level(level)
    answers = []
    for question in range(1, 11):
        if not session.wait_for_notice(PROMPT, question, 60):
            return
        entry = answer_by_ear(session, question)
        if entry is None:
            return
        answers.append(entry)
        answer(session, entry)
        if not session.expect(session.wait_for_notice_matching(is_judgement, question, 15),
                              "no judgement read for question %d" % question):
            return
    rate_seen = session.wait_for_notice_matching(lambda t: t.startswith(" せいかいりつ："), 1, 15)
    session.expect(rate_seen, "the rate was never read")
    notices = session.transcript.notices()
    rights = sum(1 for t in notices if t == RIGHT)
    session.wait_for_notice(verdict(rights), 1, 15)
    session.stop_game()
    session.expect(rights == 10, "played by ear, %d of 10 right" % rights)
    check_game(session, level, answers)
    session.keep_transcript()


def check_game(session, level, answers):
    """Checks the notices against what the game showed, in order, each once. While a screen
    reader runs the countdown is not read: the game waits for the line-up and the question to
    be said instead."""
    notices = session.transcript.notices()
    said = session.transcript.said()
    rights = sum(1 for t in notices if t == RIGHT)
    expected = [REQUEST, WAITING]
    for question in range(1, 11):
        expected += [question_number(question), PROMPT]
    expected += [rate_text(rights), verdict(rights)]
    for text in set(expected):
        session.expect(notices.count(text) == expected.count(text),
                       "%r read %d times, shown %d times" %
                       (text, notices.count(text), expected.count(text)))
    starts = [notices.index(question_number(n)) if question_number(n) in notices else -1
              for n in range(1, 11)]
    if -1 in starts or starts != sorted(starts):
        session.expect(False, "the questions' numbers are missing or out of order")
        return
    ends = starts[1:] + [len(notices)]
    for n, (start, end) in enumerate(zip(starts, ends), 1):
        part = notices[start:end]
        lineups = [t for t in part if line_up(t)]
        asked = [t for t in part if t in QUESTIONS]
        judged = [t for t in part if is_judgement(t)]
        if not session.expect(len(lineups) == 1 and len(asked) == 1 and len(judged) == 1,
                              "question %d: %d line-ups, %d questions and %d judgements read: %r" %
                              (n, len(lineups), len(asked), len(judged), part)):
            continue
        order = [lineups[0], asked[0], PROMPT, judged[0]]
        positions = [part.index(t) for t in order]
        session.expect(positions == sorted(positions),
                       "question %d read out of order: %r" % (n, part))
    # The entry chosen is read as it is chosen.
    entries = [plain(t) for t in said if not t.startswith(NOTICE)]
    for n, entry in enumerate(answers, 1):
        session.expect(" %d" % entry in entries, "the entry %d of question %d was never read" %
                       (entry, n))
    session.expect(sum(1 for t in said if REQUEST in t) == 1, "the request read more than once")
    # Nothing is read that the game does not show: every notice is one of its texts.
    for text in notices:
        session.expect(text in expected or text in QUESTIONS or line_up(text) or
                       is_judgement(text), "read but never shown: %r" % text)


def hidden_controls(session):
    """From the level chosen to the first answer, the level buttons are hidden."""
    session.start_orca()
    session.start_game()
    if not session.wait_for_notice(REQUEST):
        return
    # 下 has the focus at the start, and is read as it should be then.
    wait_until(lambda: any(t.startswith(LEVEL_BUTTONS[0] + PUSH_BUTTON)
                           for t in session.transcript.said()), 5)
    before = len(session.transcript.said())
    choose_level(0)
    if not session.wait_for_notice(PROMPT, 1, 30):
        return
    time.sleep(1)
    session.stop_game()
    for entry in session.transcript.said()[before:]:
        for button in LEVEL_BUTTONS:
            session.expect(not entry.startswith(button + PUSH_BUTTON),
                           "a hidden level button was read: %r" % entry)


def started_later(session):
    session.start_game()
    # The game asks for a level before Orca starts: Orca hears the request that is up, and the
    # first question.
    time.sleep(3)
    session.start_orca()
    session.wait_for_notice(REQUEST, 1, 20)
    keys("Return")
    session.wait_for_notice(WAITING, 1, 20)
    session.wait_for_notice(question_number(1), 1, 20)
    session.expect(session.wait_for_notice_matching(lambda t: t in QUESTIONS, 1, 20),
                   "the first question was never read")
    session.wait_for_notice(PROMPT, 1, 20)
    session.stop_game()


def flat_review(session):
    session.start_orca()
    session.start_game()
    if not session.wait_for_notice(REQUEST):
        return
    time.sleep(1)
    before = len(session.transcript.said())
    # Keypad 8 reads the line under flat review; keypad Enter tells where the focus is.
    keys("KP_Up")
    time.sleep(1.5)
    keys("KP_Enter")
    time.sleep(3)
    later = session.transcript.said()[before:]
    session.stop_game()
    session.expect(WAITING not in [plain(t[len(NOTICE):]) for t in later if t.startswith(NOTICE)],
                   "Orca's keys started a game")
    session.expect(not any(t.startswith(LEVEL_BUTTONS[1] + PUSH_BUTTON) or
                           t.startswith(LEVEL_BUTTONS[2] + PUSH_BUTTON)
                           for t in later), "Orca's keys moved the game's focus: %r" % later)
    session.expect(bool(later), "Orca said nothing on its own keys")


def about_box(session):
    session.start_orca()
    session.start_game()
    if not session.wait_for_notice(REQUEST):
        return
    time.sleep(1)
    before = len(session.transcript.said())
    keys("Menu")
    time.sleep(1.5)
    # The menu opens on 免許; one step down is バージョン情報.
    keys("Down", "Return")
    session.expect(wait_until(
        lambda: any("ころりんざ" in t for t in session.transcript.said()[before:]), 15),
        "the About box's texts were never read")
    later = session.transcript.said()[before:]
    session.stop_game()
    session.expect(any("Version" in t for t in later), "the About box's version was never read")


def on_the_bus():
    """Whether the game is one of the applications on the accessibility bus."""
    probe = subprocess.run(
        ["/usr/bin/python3", "-c",
         "import pyatspi\n"
         "print(any(app is not None and app.name == 'ZIVO'\n"
         "          for app in pyatspi.Registry.getDesktop(0)))"],
        capture_output=True, text=True, timeout=30)
    return probe.stdout.strip() == "True"


def bridge_off(session):
    for always_on, expected in [("0", False), ("", False), (None, True)]:
        session.start_game(always_on)
        # The bridge joins the bus within a moment of the start when it is on at all.
        joined = wait_until(on_the_bus, 5) if expected else (time.sleep(5) or on_the_bus())
        session.expect(joined == expected, "with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=%r the game "
                       "is %son the accessibility bus" % (always_on, "" if joined else "not "))
        session.stop_game()


def main():
    zivo, case = sys.argv[1], sys.argv[2]
    session = Session(zivo)
    try:
        if case.startswith("game-"):
            play_game(session, int(case[len("game-"):]))
        elif case == "hidden":
            hidden_controls(session)
        elif case == "later":
            started_later(session)
        elif case == "flat-review":
            flat_review(session)
        elif case == "about":
            about_box(session)
        elif case == "bridge-off":
            bridge_off(session)
        else:
            print("unknown case " + case)
            return 2
    finally:
        session.stop_game()
    return session.report()


if __name__ == "__main__":
    sys.exit(main())
