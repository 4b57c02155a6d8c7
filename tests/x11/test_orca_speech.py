#!/usr/bin/python3
"""The real game played by keys beside a real screen reader, Orca, and what it says.

    test_orca_speech.py ZIVO CASE

Runs inside orca_session.sh --orca-later, which gives the display, the buses and $ORCA_START.
What Orca says is read from its debug file's "SPEECH OUTPUT" lines. CASE is one of:
  game-0, game-1, game-2  a whole game on level 下, 中 or 上: every text the game shows is said,
                          once, in the order shown
  hidden                  no control that the game has hidden is read, from the start to the
                          first answer
  later                   Orca started after the game hears it
  flat-review             Orca's own keys on the scroll (flat review, where am I) go to Orca,
                          not to the game
  about                   the About box is read with its texts
Exits 0 when all holds, 1 with the reasons and the transcript otherwise.
"""
import os
import re
import shutil
import subprocess
import sys
import time

REQUEST = "レベルを選ぶでござる。"
WAITING = " ・・・"
PROMPT = " 回答　　　　　　　人"
RIGHT = "  正解　"
QUESTIONS = ["並忍の数は何人？", "太忍の数は何人？", "細忍の数は何人？",
             "黒忍の数は何人？", "赤忍の数は何人？", "灰忍の数は何人？"]
LEVEL_BUTTONS = ["下", "中", "上"]
COUNTDOWN_START = "残り5秒"
COUNTDOWN_LAST = "残り1秒"
NOTICE = "notification "


def verdict(rate):
    if rate >= 10:
        return "おめでとう｡免許皆伝でござる｡"
    if rate == 9:
        return "惜しいでござる｡"
    if rate >= 5:
        return "なかなかでござるな。"
    return "もう少し頑張るでござる｡"


def question_number(n):
    return " 第 %d 問" % n


def wrong(count):
    return " 不正解（ %d人）" % count


def rate_text(rate):
    return " 正解率： %d割" % rate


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

    def start_game(self):
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb")
        environment.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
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
    return text == RIGHT or text.startswith(" 不正解（")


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


def play_game(session, level):
    session.start_orca()
    session.start_game()
    if not session.wait_for_notice(REQUEST):
        return
    choose_level(level)
    answers = []
    for question in range(1, 11):
        if not session.wait_for_notice(PROMPT, question, 30):
            return
        entry = question % 4
        answers.append(entry)
        answer(session, entry)
        if not session.expect(session.wait_for_notice_matching(is_judgement, question, 15),
                              "no judgement read for question %d" % question):
            return
    rate_seen = session.wait_for_notice_matching(lambda t: t.startswith(" 正解率："), 1, 15)
    session.expect(rate_seen, "the rate was never read")
    notices = session.transcript.notices()
    rights = sum(1 for t in notices if t == RIGHT)
    session.wait_for_notice(verdict(rights), 1, 15)
    session.stop_game()
    check_game(session, level, answers)


def check_game(session, level, answers):
    """Checks the notices against what the game showed, in order, each once."""
    notices = session.transcript.notices()
    said = session.transcript.said()
    rights = sum(1 for t in notices if t == RIGHT)
    expected = [REQUEST, WAITING]
    for question in range(1, 11):
        expected += [question_number(question), COUNTDOWN_START, COUNTDOWN_LAST, PROMPT]
    expected += [rate_text(rights), verdict(rights)]
    # Each shown text once; the question and the judgement are checked per question below.
    for text in set(expected):
        session.expect(notices.count(text) == expected.count(text),
                       "%r read %d times, shown %d times" %
                       (text, notices.count(text), expected.count(text)))
    # Question by question, from " 第 n 問" to the next: what it shows, in order.
    starts = [notices.index(question_number(n)) if question_number(n) in notices else -1
              for n in range(1, 11)]
    if -1 in starts or starts != sorted(starts):
        session.expect(False, "the questions' numbers are missing or out of order")
        return
    ends = starts[1:] + [len(notices)]
    for n, (start, end) in enumerate(zip(starts, ends), 1):
        part = notices[start:end]
        asked = [t for t in part if t in QUESTIONS]
        judged = [t for t in part if is_judgement(t)]
        if not session.expect(len(asked) == 1 and len(judged) == 1,
                              "question %d: %d questions and %d judgements read: %r" %
                              (n, len(asked), len(judged), part)):
            continue
        order = [COUNTDOWN_START, COUNTDOWN_LAST, PROMPT, judged[0]]
        positions = [part.index(t) if t in part else -1 for t in order]
        session.expect(-1 not in positions and positions == sorted(positions),
                       "question %d read out of order: %r" % (n, part))
        # The question comes when the countdown reaches 5, 3 or 1, by the level.
        question_at = part.index(asked[0])
        session.expect(question_at < part.index(PROMPT),
                       "question %d: the question after the prompt: %r" % (n, part))
        if level == 2:
            session.expect(question_at > part.index(COUNTDOWN_LAST),
                           "question %d: asked before the last second on 上: %r" % (n, part))
        entry = answers[n - 1]
        if judged[0] != RIGHT:
            session.expect(judged[0] != wrong(entry),
                           "question %d: answered %d, and %r" % (n, entry, judged[0]))
    # The entry chosen is read as it is chosen.
    entries = [plain(t) for t in said if not t.startswith(NOTICE)]
    for n, entry in enumerate(answers, 1):
        session.expect(" %d" % entry in entries, "the entry %d of question %d was never read" %
                       (entry, n))
    # The balloon's texts and every text line are read as notices, never as a stray label.
    session.expect(sum(1 for t in said if REQUEST in t) == 1, "the request read more than once")
    # Nothing is read that the game does not show: every notice is one of its texts.
    known = set(expected) | set(QUESTIONS) | {t for t in notices if is_judgement(t)}
    for text in notices:
        session.expect(text in known, "read but never shown: %r" % text)


def hidden_controls(session):
    """From the level chosen to the first answer, the level buttons are hidden."""
    session.start_orca()
    session.start_game()
    if not session.wait_for_notice(REQUEST):
        return
    # 下 has the focus at the start, and is read as it should be then.
    wait_until(lambda: any(t.startswith("下 push button") for t in session.transcript.said()), 5)
    before = len(session.transcript.said())
    choose_level(0)
    if not session.wait_for_notice(PROMPT, 1, 30):
        return
    time.sleep(1)
    session.stop_game()
    for entry in session.transcript.said()[before:]:
        for button in LEVEL_BUTTONS:
            session.expect(not entry.startswith(button + " push button"),
                           "a hidden level button was read: %r" % entry)


def started_later(session):
    session.start_game()
    # The game asks for a level before Orca starts; the first question is what it must hear.
    time.sleep(3)
    session.start_orca()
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
    session.expect(not any(t.startswith("中 push button") or t.startswith("上 push button")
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
        lambda: any("ころりん座" in t for t in session.transcript.said()[before:]), 15),
        "the About box's texts were never read")
    later = session.transcript.said()[before:]
    session.stop_game()
    session.expect(any("Version" in t for t in later), "the About box's version was never read")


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
        else:
            print("unknown case " + case)
            return 2
    finally:
        session.stop_game()
    return session.report()


if __name__ == "__main__":
    sys.exit(main())
