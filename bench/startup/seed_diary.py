#!/usr/bin/env python3
"""Seeds a data folder with a returning user's diary of N entries, for the start-up benchmark
and the screenshots: seed_diary.py FOLDER COUNT [THEME]. Entries are as people write them: a
few hundred characters in a few lines, some runs in another font, colour or size, some lines
in a list, and stickers on every fourth entry."""
import json, os, random, sqlite3, sys, time

folder, count = sys.argv[1], int(sys.argv[2])
theme = sys.argv[3] if len(sys.argv) > 3 else "pink"
os.makedirs(os.path.join(folder, "databases"), mode=0o700, exist_ok=True)
os.makedirs(os.path.join(folder, "support"), mode=0o700, exist_ok=True)
path = os.path.join(folder, "databases", "database.db")
if os.path.exists(path):
    os.remove(path)
db = sqlite3.connect(path)
db.execute("CREATE TABLE notes (id INTEGER PRIMARY KEY, datetimekey INTEGER NOT NULL, mood INTEGER NOT NULL, "
           "title TEXT NOT NULL, content TEXT NOT NULL, images TEXT NOT NULL, creationdatetimekey INTEGER NOT NULL, "
           "lastupdateddatetimekey INTEGER NOT NULL, background TEXT NOT NULL, listType TEXT NOT NULL, "
           "style TEXT NOT NULL, shouldShowPin INTEGER NOT NULL, shouldUpdateStickerPosition INTEGER NOT NULL)")
db.execute("CREATE TABLE stickers (stickerId INTEGER PRIMARY KEY, stickerNoteId INTEGER NOT NULL, "
           "stickerType TEXT NOT NULL, stickerPosition TEXT NOT NULL, stickerRotation REAL NOT NULL)")
titles = ["Morning walk", "Coffee with Mia", "A quiet evening", "Rainy afternoon", "Long day at work",
          "Weekend plans", "Reading in the park", "Cooking something new"]
sentences = ["The light was soft and the streets were still empty.",
             "We talked for hours and forgot the time.",
             "Nothing special happened, and that was exactly what I needed.",
             "I finally finished the book I started last month.",
             "The bus was late again, so I walked the last part along the river.",
             "Mum called in the evening and we laughed about the old garden.",
             "Tomorrow I want to get up earlier and write before work.",
             "The new recipe needed more salt, but the soup was warm and good.",
             "I felt a little tired after lunch and took a short nap.",
             "There were three ducks on the pond and one of them followed us."]
formats = [{"color": "#ff8a63d2"}, {"size": "large"}, {"font": "Lora"}, {"color": "#ffe0457b", "size": "small"}]
stickers = ["banana", "like", "sunflower", "bubbleTea", "coffee", "cat", "cake", "rainbow", "music", "love"]
styles = ["", '{"alignmentType":"start","fontSizeType":"h2","fontStyleType":"lora","textColorType":"purple"}']
rng = random.Random(7)


def content_of(i):
    ops = []
    for line in range(2 + i % 3):
        words = " ".join(rng.choice(sentences) for _ in range(1 + (i + line) % 2))
        if (i + line) % 3 == 0:  # a formatted run in the middle of the line
            cut = words.find(" ", len(words) // 3)
            ops.append({"insert": words[:cut + 1]})
            ops.append({"insert": words[cut + 1:], "attributes": formats[(i + line) % len(formats)]})
        else:
            ops.append({"insert": words})
        if line == 1 and i % 5 == 0:
            ops.append({"insert": "\n", "attributes": {"list": "ordered"}})
        else:
            ops.append({"insert": "\n"})
    return json.dumps(ops, separators=(",", ":"))


now = int(time.time())
rows = []
sticker_rows = []
for i in range(count):
    key = now - (i // 2) * 86400 - (i % 2) * 3 * 3600
    rows.append((i + 1, key, 1 + i % 5, titles[i % len(titles)], content_of(i), "", key, key, "",
                 "point" if i % 5 == 0 else "",
                 styles[i % 7 == 0], 0, 1))
    if i % 4 == 0:
        for s in range(1 + i % 3):
            sticker_rows.append((key * 1000000 + s, i + 1, stickers[(i + s) % len(stickers)],
                                 json.dumps({"dx": round(rng.random(), 3), "dy": round(rng.random(), 3)}),
                                 round(rng.uniform(-0.5, 0.5), 3)))
db.executemany("INSERT INTO notes (id, datetimekey, mood, title, content, images, creationdatetimekey, "
               "lastupdateddatetimekey, background, listType, style, shouldShowPin, shouldUpdateStickerPosition) "
               "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)", rows)
db.executemany("INSERT INTO stickers (stickerId, stickerNoteId, stickerType, stickerPosition, stickerRotation) "
               "VALUES (?,?,?,?,?)", sticker_rows)
db.execute("PRAGMA user_version = 5")
db.commit()
db.close()
prefs = {"isFirstLaunch": False, "launchCount": 3, "isNewUser": False, "firstLaunchTime": (now - 90 * 86400) * 1000,
         "shouldUpdateDatabaseImageColumn": False, "theme": theme, "isTemplateWhatsNewDialogRequired": False,
         "wasNotificationsPermissionAsked": True, "dailyLoggingReminderEnabled": False,
         "backupReminderEnabled": False, "autoBackupEnabled": False}
with open(os.path.join(folder, "support", "preferences.json"), "w") as f:
    json.dump(prefs, f, indent=2)
