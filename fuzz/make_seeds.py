#!/usr/bin/env python3
"""Writes the small seed inputs of the fuzz targets (run once; the results are committed)."""
import json
import os
import struct
import zlib

here = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(here, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def png(width, height, rgba_rows, color_type=6, interlace=0):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + row for row in rgba_rows)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, interlace)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


# Preferences: the stored form, and a few near misses.
put("prefs_fuzz", "valid.json", json.dumps({"format": "zundapaint-prefs", "version": 1, "entries": {
    "counter": {"type": "int", "value": 3}, "volume": {"type": "float", "value": 0.25},
    "nan": {"type": "float", "value": "NaN"}, "SpriteName": {"type": "string", "value": "PaintImage"}}}))
put("prefs_fuzz", "wrong_types.json", '{"format":"zundapaint-prefs","version":1,"entries":{"a":{"type":"int","value":"x"},"b":5}}')
put("prefs_fuzz", "truncated.json", '{"format":"zundapaint-prefs","version":1,"entries":{"a":{"type":"in')

# Records: every field kind.
put("json_record_fuzz", "full.json", json.dumps({"enabled": False, "count": 7, "ticks": -9223372036854775807,
    "duration": 1.5, "precise": 1e300, "first_scene_name": "Painter", "mode": "Instant",
    "inner": {"flag": True, "volume": 0.1, "name": "FX"},
    "groups": [{"flag": True}, {"volume": "loud"}], "names": ["a", "b"], "numbers": [1, 2.5, "3"]}))
put("json_record_fuzz", "mismatch.json", '{"count": "many", "mode": 17, "groups": {}, "inner": []}')

# Images: a tiny RGBA PNG, a grey PNG, an interlaced one, and a truncated one.
rows = [b"".join(bytes([x * 60, y * 60, 128, 255]) for x in range(4)) for y in range(3)]
put("image_fuzz", "rgba.png", png(4, 3, rows))
put("image_fuzz", "grey.png", png(2, 2, [b"\x10\x20", b"\x30\x40"], color_type=0))
put("image_fuzz", "interlaced.png", png(4, 3, rows, interlace=1))
put("image_fuzz", "truncated.png", png(4, 3, rows)[:40])
# A minimal baseline JPEG header fragment (the decoder must refuse it cleanly).
put("image_fuzz", "jpeg_head.jpg", bytes([0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10]) + b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xD9")

# Templates: an object tree with components, references and an event.
put("template_fuzz", "tree.json", json.dumps({"name": "Panel", "active": True,
    "rectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    "children": [{"name": "Child", "transform": {"localPosition": [1, 2, 0]}, "children": [{"name": "Leaf"}]},
                 {"name": "Other", "active": False}]}))
put("template_fuzz", "bad.json", '{"name": 5, "children": [1, {"children": "x"}]}')

# Localized text tables: the shipped JSON files, odd and mistyped tables, XML forms and a wrong root.
for lang in ("english", "russian"):
    with open(os.path.join(here, "..", "content", "LanguageText", "Text" + lang + ".json"), "rb") as f:
        put("localized_text_json_fuzz", lang + ".json", f.read())
put("localized_text_json_fuzz", "odd.json", '{"data":[{"key":"a","text":"A"},{"key":"a"},{"text":"x"}],"extra":[1,2]}')
put("localized_text_json_fuzz", "wrong_type.json", '{"data": 5}')
put("localized_text_xml_fuzz", "english.xml",
    '<?xml version="1.0" encoding="utf-8"?>\n<LocalizationText><data><String key="play_btn" text="Play"/>'
    '<String key="quit_dialogue" text="Do you want to quit ?"/></data></LocalizationText>\n')
put("localized_text_xml_fuzz", "russian_entities.xml",
    '<LocalizationText><data><String key="play_btn" text="&#1048;&#1075;&#1088;&#1072;&#1090;&#1100;"/>'
    '<String/></data></LocalizationText>')
put("localized_text_xml_fuzz", "wrong_root.xml", '<Other><data><String key="a" text="b"/></data></Other>')

# Seeds from the real files of the content pack: the scenes, the build's scene list, the sorting layers.
content = os.path.join(here, "..", "content")


def copy_real(target, relative, name=None):
    with open(os.path.join(content, relative), "rb") as f:
        put(target, name or os.path.basename(relative), f.read())


for scene in sorted(os.listdir(os.path.join(content, "Scenes"))):
    copy_real("scene_fuzz", os.path.join("Scenes", scene))
put("scene_fuzz", "bad.json", '{"objects": [{"name": 5}, {"components": [{"type": "Camera", "fields": 3}]}]}')
copy_real("build_scenes_fuzz", "BuildScenes.json")
put("build_scenes_fuzz", "odd.json", '["InitScene", 7, "", "../x", "InitScene", 1e400]')
copy_real("sorting_layers_fuzz", "SortingLayers.json")
put("sorting_layers_fuzz", "odd.json", '["UI", "Default", "UI", "", 3, "Back"]')

# Ads settings: the shipped per-platform assets and the testers' one, and a record with rows, black
# lists and values out of range.
for name in ("AdsSettings", "AdsSettingsWindows", "AdsSettingsOSX", "AdsSettingsAndroid", "AdsSettingsIOS",
             "AdsSettingsTester"):
    copy_real("ads_settings_fuzz", name + ".json")
put("ads_settings_fuzz", "rows.json", json.dumps({"Banner": [1, 0], "Interstitial": [0, 5], "Rewarded": [-1],
    "providers": [{"net": "AdMob", "label": "DEMO", "settings": "DEMO", "lvl": 2, "load_mode": "SingleCache",
                   "blacklist_os": "<21, 28,, >30 ,14.4, x"}, {"net": "Dummy1", "load_mode": 7}],
    "children_tagged": 5, "ask_consent": 2, "ratingFilter": "MA", "interstitial_delay": "NaN",
    "banner_refresh": -7, "loadingMode": 255, "banner_size": "Adaptive"}))

# Remote ads settings answers: a full answer as the server sends it, one that only tightens the
# child-directed switches, one without rows, and a truncated one.
put("ads_remote_answer_fuzz", "answer.json", json.dumps({"Banner": [0, 2], "Interstitial": [1, 2], "Rewarded": [1],
    "providers": [{"net": "AdMob", "label": "A", "settings": "", "lvl": 1, "load_mode": 1},
                  {"net": "AppLovin", "label": "B", "settings": "key", "blacklist_os": "<21"},
                  {"net": "NuvikTarget", "label": "Top", "settings": ""}],
    "admob_app_id": "", "ironsource_app_id": "iron", "interstitial_delay": 45.5, "banner_refresh": 20,
    "loadingMode": 3, "banner_size": 2}))
put("ads_remote_answer_fuzz", "tighten.json", json.dumps({"providers": [], "children_tagged": 1, "for_families": 1,
    "ask_consent": 2, "debugMode": True}))
put("ads_remote_answer_fuzz", "no_rows.json", json.dumps({"children_tagged": 0, "interstitial_delay": 1e9}))
put("ads_remote_answer_fuzz", "truncated.json", '{"providers": [{"net": "AdMob", "lab')

# Sprite side files: every setting, and near misses.
put("sprite_side_fuzz", "full.json", json.dumps({"pivot": [0.5, 0], "pixelsPerUnit": 64, "rect": [0, 0, 4, 2],
    "border": [1, 1, 1, 1], "filterMode": "Point", "wrapMode": "Repeat"}))
put("sprite_side_fuzz", "odd.json", '{"pixelsPerUnit": -1, "rect": [0, 0, 1e400, 2], "wrapMode": "Sideways"}')

# Store identity: a version text, an alias with referral parts, and an IdentifierIOS record.
put("const_settings_fuzz", "version.txt", "1.2.10")
put("const_settings_fuzz", "utm.txt", "com.zeruduruzeve.paint\x00OpenSelf\x00nuvik_referral\x00spring")
put("const_settings_fuzz", "identifier.json", json.dumps({"bundle": "com.zeruduruzeve.paint", "id": "123456789"}))

# XML: a localized text table and a broken one.
put("xml_fuzz", "texts.xml", '<?xml version="1.0" encoding="utf-8"?>\n<texts language="English">\n'
    '  <text name="quit_dialogue">Do you want to quit ?</text>\n  <text name="loading"><![CDATA[Loading <b>]]></text>\n'
    '</texts>\n')
put("xml_fuzz", "broken.xml", '<texts><text name="a">x</texts>')

# Base64 and decryption: a cipher text of the tool's test key, and bad Base64.
put("crypto_fuzz", "cipher.txt", "q3+YzK0FtEx1dGlvGtxLHw==")
put("crypto_fuzz", "bad.txt", "not base64 ===")

# Time stamps in preferences: bit 63 set and ticks, a plain number, and text.
put("time_stamp_fuzz", "stamp.txt", str(-(1 << 63) + 638400000000000000))
put("time_stamp_fuzz", "plain.txt", "638400000000000000")
put("time_stamp_fuzz", "text.txt", "yesterday")

# The command line: arguments separated by NUL bytes.
put("command_line_fuzz", "full.txt", "--headless\x00--frames\x0090\x00--screenshot\x00/tmp/x.png\x00--scene\x00Painter"
    "\x00--size\x00640x480\x00--content\x00content\x00--data\x00/tmp/d")
put("command_line_fuzz", "bad.txt", "--frames\x00-3\x00--size\x0099999x1\x00--what")

# Store pages: a real-looking page, a version behind other tags, truncated pages and no marker.
filler = '<div class="hAyfc"><div class="BgcNfc">Updated</div><span class="htlgb">June 3, 2024</span></div>'
real = ('<!doctype html><html><head><title>ZundaPaint - Apps on Google Play</title></head><body>' + filler * 3 +
        '<div class="hAyfc"><div class="BgcNfc">Current Version</div><span class="htlgb"><div class="IQ1z0d">'
        '<span class="htlgb">1.3.0</span></div></span></div>' + filler * 3 + '</body></html>')
put("store_page_fuzz", "real_page.html", real)
put("store_page_fuzz", "truncated_after_marker.html", real[:real.index(">Current Version<") + 40])
put("store_page_fuzz", "letter_then_version.html", "<b>>Current Version<a>x<i>2.0.1</i>" + "." * 120)
put("store_page_fuzz", "no_terminator.html", "<b>>Current Version<>9" + "9" * 120)
put("store_page_fuzz", "no_marker.html", filler * 5)
