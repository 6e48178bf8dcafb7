# play_hole.py GOLF DATA_DIR: plays one hole with the game headless through `--script -`, as a
# plain player would: a face-up card that fits the open card when there is one, else a heap draw,
# until the table is clear or the heap is empty and nothing fits. Fails unless cards were played
# from the table and the dump follows every play.
import json
import subprocess
import sys

golf, data = sys.argv[1], sys.argv[2]
game = subprocess.Popen([golf, "--headless", "--script", "-", "--data-dir", data, "--seed", "7", "--level", "104"],
                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)


def send(line):
    game.stdin.write(line + "\n")
    game.stdin.flush()
    out = []
    while True:
        answer = game.stdout.readline()
        if not answer:
            sys.exit("the game ended during: " + line)
        answer = answer.rstrip("\n")
        if answer == "ok":
            return out
        if answer.startswith("error"):
            sys.exit(line + ": " + answer)
        out.append(answer)


def hole():
    return json.loads(send("dump -")[-1])["hole"]


def fits(a, b):
    return abs(a - b) == 1 or {a, b} == {1, 13}


send("wait 2")
start = hole()
played = 0
for _ in range(200):
    h = hole()
    if h["remaining"] == 0:
        break
    open_rank = h["openCard"]["rank"]
    card = next((c for c in h["tableau"] if c["type"] == 0 and c["faceUp"] and c["touchable"]
                 and fits(c["rank"], open_rank)), None)
    if card:
        send("tap-card %d" % card["id"])
        send("wait 0.8")
        after = hole()
        if after["remaining"] != h["remaining"] - 1 or after["openCard"]["code"] != card["code"]:
            sys.exit("playing card %d did not make it the open card" % card["id"])
        played += 1
    elif h["heap"]:
        send("tap btn_heap_area")
        send("wait 0.8")
    else:
        break
game.stdin.close()
game.wait(timeout=30)
if played < 5:
    sys.exit("only %d cards played from %d on the table" % (played, start["remaining"]))
print("played %d of %d cards" % (played, start["remaining"]))
