#!/usr/bin/env python3
"""Seeds a data folder with a returning user's diary of N entries, for the start-up benchmark
and the screenshots: seed_diary.py FOLDER COUNT [THEME]."""
import json, os, sqlite3, sys, time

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
bodies = ["The light was soft and the streets were still empty.",
          "We talked for hours and forgot the time.",
          "Nothing special happened, and that was exactly what I needed.",
          "I finally finished the book I started last month."]
now = int(time.time())
rows = []
for i in range(count):
    key = now - (i // 2) * 86400 - (i % 2) * 3 * 3600
    content = json.dumps([{"insert": bodies[i % len(bodies)] + "\n"}])
    rows.append((key, 1 + i % 5, titles[i % len(titles)], content, "", key, key, "", "", "", 0, 0))
db.executemany("INSERT INTO notes (datetimekey, mood, title, content, images, creationdatetimekey, "
               "lastupdateddatetimekey, background, listType, style, shouldShowPin, shouldUpdateStickerPosition) "
               "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)", rows)
db.execute("PRAGMA user_version = 5")
db.commit()
db.close()
prefs = {"isFirstLaunch": False, "launchCount": 3, "isNewUser": False, "firstLaunchTime": (now - 90 * 86400) * 1000,
         "shouldUpdateDatabaseImageColumn": False, "theme": theme, "isTemplateWhatsNewDialogRequired": False,
         "wasNotificationsPermissionAsked": True, "dailyLoggingReminderEnabled": False,
         "backupReminderEnabled": False, "autoBackupEnabled": False}
with open(os.path.join(folder, "support", "preferences.json"), "w") as f:
    json.dump(prefs, f, indent=2)
