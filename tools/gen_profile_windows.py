#!/usr/bin/env python3
"""Writes the window templates of the leaderboard and the player profile:
content/templates/UIInterface/LeaderBoard.json (+ LeaderBoard/LeaderBoardItem,
the row) and SelfProfile.json (+ SelfProfile/HeadIconItem, a portrait cell).
Laid out for 1280x720 in the style of the level selection: a header bar with
the close button and the title, panels kept within 940 units so a 4:3 screen
shows them whole, and the bottom row anchored to the bottom edge.
Edit this script, not its output; run it again after a change."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "templates", "UIInterface")

AMBER = "#E0A020"
BG = "#0E1218"
BAR = "#161B22"
PANEL = "#1C242E"
TILE = "#26303C"
ROW = "#212A35"
TEXT = "#C8D2DC"
RED = "#A33A2E"


def rt(anchor=(0.5, 0.5), pos=(0, 0), size=(0, 0), pivot=None, amax=None):
    d = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(amax or anchor)}
    d["pivot"] = list(pivot if pivot else (anchor if amax is None else (0.5, 0.5)))
    d["anchoredPosition"] = list(pos)
    d["sizeDelta"] = list(size)
    return d


def stretch(inset=0):
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0],
            "sizeDelta": [-2 * inset, -2 * inset]}


def image(color, sprite="rounded:64x64:14", ray=False, sliced=True):
    d = {"type": "Image", "color": color, "raycastTarget": ray, "sprite": sprite}
    if sliced and sprite.startswith("rounded"):
        d["imageType"] = "Sliced"
    return d


def text(s, size, color=TEXT, align="MiddleCenter", term=None, fit=True):
    comps = [{"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}]
    if fit:
        comps[0].update({"resizeTextForBestFit": True, "resizeTextMinSize": max(10, size // 2),
                         "resizeTextMaxSize": size})
    if term:
        comps.append({"type": "LocalizedText", "term": term})
    return comps


def node(name, comps, children=None, active=True, transform=None):
    d = {"name": name}
    if transform:
        d["transform"] = transform
    if not active:
        d["active"] = False
    d["components"] = comps
    if children:
        d["children"] = children
    return d


def label(name, s, size, rtc, color=TEXT, align="MiddleCenter", term=None, active=True, fit=True):
    return node(name, [rtc] + text(s, size, color, align, term, fit), active=active)


def button(name, rtc, color, caption=None, size=30, term=None, extra=None):
    kids = []
    if caption is not None:
        kids.append(label("Text", caption, size, stretch(8), "#FFFFFF", term=term))
    kids += extra or []
    return node(name, [rtc, image(color, ray=True), {"type": "Button"}], kids)


def close_button():
    cross = node("Cross", [rt(size=(34, 34))], [
        node("BarA", [rt(size=(34, 6.12)), image("#FFFFFF", "solid")], transform={"rotation": [0, 0, 45]}),
        node("BarB", [rt(size=(34, 6.12)), image("#FFFFFF", "solid")], transform={"rotation": [0, 0, -45]}),
    ])
    return button("Button_Close", rt((0, 0.5), (48, 0), (64, 64), pivot=(0.5, 0.5)), RED, extra=[cross])


def header(title, term, icon, right=None):
    kids = [close_button(),
            node("Image_TitleImage", [rt((0, 0.5), (128, 0), (52, 52), pivot=(0.5, 0.5)),
                                      image("#FFFFFF", icon, sliced=False)]),
            label("Text_Title", title, 36, rt((0, 0.5), (166, 0), (420, 56), pivot=(0, 0.5)), AMBER, "MiddleLeft",
                  term)]
    kids += right or []
    return node("Header", [rt((0, 1), (0, 0), (0, 76), pivot=(0.5, 1), amax=(1, 1)), image(BAR, "solid", ray=True)],
                kids)


def window(name, component, children):
    return {"name": name,
            "components": [stretch(), {"type": "Animator"}, dict({"type": component, "animator": "."})],
            "children": [node("Content", [stretch()],
                              [node("Background", [stretch(), image(BG, "solid", ray=True)])] + children)]}


def write(rel, doc, comment):
    path = os.path.join(ROOT, rel + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        for line in comment.strip().splitlines():
            f.write("// " + line + "\n")
        f.write(json.dumps(doc, indent=1, ensure_ascii=False))
        f.write("\n")


# ---- leaderboard ------------------------------------------------------------------------

def tab(name, x, caption, term):
    mark = node("Selected", [rt((0.5, 0), (0, 0), (176, 6), pivot=(0.5, 0)), image(AMBER, "solid")], active=False)
    return node(name, [rt(pos=(x, 0), size=(220, 52)), image(TILE, ray=True), {"type": "Button"}],
                [label("Text", caption, 26, stretch(8), "#FFFFFF", term=term), mark])


def leaderboard():
    board_h_top, board_h_bottom = 150, 124
    listview = node("ListView", [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, -20],
         "sizeDelta": [-16, -56]},
        {"type": "RectMask2D"},
        {"type": "ScrollRect", "content": "Content/Board/ListView/LeaderBoardItemContent", "horizontal": False,
         "vertical": True, "movementType": "Clamped"},
        image(PANEL, "solid", ray=True)], [
        node("LeaderBoardItemContent", [
            rt((0, 1), (0, 0), (0, 0), pivot=(0.5, 1), amax=(1, 1)),
            {"type": "VerticalLayoutGroup", "spacing": 6, "padding": [4, 4, 4, 4], "childControlWidth": True,
             "childControlHeight": False, "childForceExpandWidth": True, "childForceExpandHeight": False},
            {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}])])
    columns = node("Columns", [rt((0, 1), (0, -4), (-16, 32), pivot=(0.5, 1), amax=(1, 1))], [
        label("Text_RankHeader", "RANK", 20, rt((0, 0.5), (64, 0), (110, 30), pivot=(0.5, 0.5)), "#7F8C99",
              term="Ranking/Rank"),
        label("Text_PlayerHeader", "PLAYER", 20, rt((0, 0.5), (184, 0), (300, 30), pivot=(0, 0.5)), "#7F8C99",
              "MiddleLeft", "Ranking/Player"),
        node("Text_ValueHeader", [rt((1, 0.5), (-32, 0), (260, 30), pivot=(1, 0.5))] +
             text("HEADSHOTS", 20, "#7F8C99", "MiddleRight")),
    ])
    spinner = node("Spinner", [rt(pos=(0, 30), size=(88, 88)),
                               image("#FFFFFF", "LeaderBoard/Spinner@128x128", sliced=False)])
    waiting = node("DownLoadLeaderBoardTips", [rt(pos=(0, 0), size=(600, 200))], [
        spinner, label("Text_Waiting", "CONNECTING TO THE GAMES SERVICE...", 24,
                       rt(pos=(0, -56), size=(600, 40)), TEXT, term="Ranking/Waiting")], active=False)
    empty = label("NullLeaderboardTips", "NO SCORES ON THIS BOARD YET", 26, rt(size=(600, 60)), TEXT,
                  term="Ranking/Empty", active=False)
    board = node("Board", [
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 1], "pivot": [0.5, 0.5],
         "anchoredPosition": [0, (board_h_bottom - board_h_top) / 2], "sizeDelta": [940, -(board_h_top + board_h_bottom)]},
        image(BAR)], [columns, listview, waiting, empty])
    self_row = node("SelfRankItem", [rt((0.5, 0), (0, 20), (940, 88), pivot=(0.5, 0)), image(AMBER)], [
        node("Inner", [stretch(3), image(TILE)]),
        label("Text_YouTag", "YOU", 18, rt((0, 1), (64, -14), (90, 22), pivot=(0.5, 0.5)), AMBER, term="Ranking/You"),
        label("Text_SelfRank", "--", 34, rt((0, 0.5), (64, -8), (110, 48), pivot=(0.5, 0.5)), "#FFFFFF"),
        node("Image_SelfHead", [rt((0, 0.5), (150, 0), (64, 64), pivot=(0.5, 0.5)), image("#5A6470", "rounded:32x32:6")]),
        label("Text_SelfName", "", 30, rt((0, 0.5), (198, 0), (440, 52), pivot=(0, 0.5)), "#FFFFFF", "MiddleLeft"),
        label("Text_SelfKillNum", "0", 34, rt((1, 0.5), (-32, 0), (260, 52), pivot=(1, 0.5)), AMBER, "MiddleRight"),
    ], active=False)
    tabs = node("Tabs", [rt((0.5, 1), (0, -112), (940, 56), pivot=(0.5, 0.5))], [
        tab("GloabalHeadShotBtn", -116, "HEADSHOTS", "Ranking/Headshots"),
        tab("GloabalKillShotBtn", 116, "KILLS", "Ranking/Kills"),
    ])
    original = button("orginalBtn", rt((1, 0.5), (-24, 0), (220, 52), pivot=(1, 0.5)), TILE, "ALL BOARDS", 22,
                      "Ranking/AllBoards")
    doc = window("LeaderBoard", "LeaderBoard",
                 [header("LEADERBOARD", "Ranking/Title", "LeaderBoard/Rank/Rank1@96x96", [original]), tabs, board,
                  self_row])
    write("LeaderBoard", doc, """
The leaderboard window (kind LeaderBoard): two tabs (headshots, kills; each
tab's second child is its selected mark), the board with its rows made from
LeaderBoard/LeaderBoardItem under "LeaderBoardItemContent", the waiting
notice whose first child spins, the empty-board notice and the player's own
row at the bottom. Written by tools/gen_profile_windows.py.""")

    row = {"name": "LeaderBoardItem",
           "components": [rt((0, 1), (0, 0), (920, 64), pivot=(0.5, 1)),
                          {"type": "LayoutElement", "preferredHeight": 64, "minHeight": 64},
                          image(ROW), {"type": "LeaderBoardItem"}],
           "children": [
               node("Image_Rank", [rt((0, 0.5), (60, 0), (56, 56), pivot=(0.5, 0.5)),
                                   image("#FFFFFF", "LeaderBoard/Rank/Rank1@96x96", sliced=False)], active=False),
               label("Text_Rank", "", 28, rt((0, 0.5), (60, 0), (100, 48), pivot=(0.5, 0.5)), TEXT),
               node("Image_Head", [rt((0, 0.5), (140, 0), (52, 52), pivot=(0.5, 0.5)),
                                   image("#5A6470", "rounded:32x32:6")]),
               label("Text_Name", "", 26, rt((0, 0.5), (182, 0), (460, 48), pivot=(0, 0.5)), "#FFFFFF", "MiddleLeft"),
               label("Text_KillNum", "", 28, rt((1, 0.5), (-32, 0), (240, 48), pivot=(1, 0.5)), AMBER, "MiddleRight"),
           ]}
    write("LeaderBoard/LeaderBoardItem", row, """
One row of the leaderboard: medal (ranks 1 to 3) or rank number, portrait,
name and score. Written by tools/gen_profile_windows.py.""")


# ---- profile --------------------------------------------------------------------------------

GREEN = "#2E8B4E"
NAME_LIMIT = 16


def total_tile(name, x, caption, term):
    return node(name.replace("Text_", "Tile_"), [rt(pos=(x, -40), size=(260, 112)), image(TILE)], [
        label("Caption", caption, 20, rt((0.5, 1), (0, -22), (240, 28), pivot=(0.5, 0.5)), "#7F8C99", term=term),
        label(name, "---", 44, rt((0.5, 0.5), (0, -12), (240, 60), pivot=(0.5, 0.5)), AMBER),
    ])


def profile():
    field_path = "Content/SelfInfoPlane/InputField_SelfNameInputField"
    field = node("InputField_SelfNameInputField", [
        rt(pos=(150, 112), size=(540, 76)), image("#0E1218", ray=True),
        {"type": "InputField", "textComponent": field_path + "/Text", "placeholder": field_path + "/Placeholder",
         "characterLimit": NAME_LIMIT, "caretColor": AMBER}], [
        label("Text", "", 34, stretch(14), "#FFFFFF", "MiddleLeft"),
        label("Placeholder", "YOUR NAME", 30, stretch(14), "#56616C", "MiddleLeft", "Profile/Placeholder"),
    ])
    info = node("SelfInfoPlane", [rt(pos=(0, -24), size=(940, 500)), image(BAR)], [
        node("PortraitFrame", [rt(pos=(-310, 70), size=(224, 224)), image(AMBER)], [
            node("Image_SelfHead", [stretch(6), image("#5A6470", "rounded:32x32:6")])]),
        button("Button_ChangeSelfHead", rt(pos=(-310, -100), size=(250, 60)), TILE, "CHANGE PORTRAIT", 24,
               "Profile/ChangePortrait"),
        label("Text_NameCaption", "NAME", 22, rt(pos=(-50, 172), size=(260, 30), pivot=(0.5, 0.5)), "#7F8C99",
              "MiddleLeft", "Profile/Name"),
        field,
        node("Image_Tips", [rt(pos=(444, 112), size=(48, 48)),
                            image("#FFFFFF", "UIInterface/Common/Pencil@96x96", sliced=False)]),
        label("Text_InputTips", "TAP THE NAME TO CHANGE IT (3 TO 16 LETTERS)", 20,
              rt(pos=(80, 56), size=(400, 30)), TEXT, "MiddleLeft", "Profile/InputTips"),
        label("Text_LengthTips", "0/16", 22, rt(pos=(360, 56), size=(120, 30)), "#FFFFFF", "MiddleRight"),
        total_tile("Text_GlobalKillNum", 20, "KILLS", "Profile/Kills"),
        total_tile("Text_GlobalHeadShotNum", 290, "HEADSHOTS", "Profile/Headshots"),
        label("Text_ServiceCaption", "GAMES SERVICE", 20, rt(pos=(20, -160), size=(260, 30)), "#7F8C99",
              "MiddleCenter", "Profile/Service"),
        button("btn_signout", rt(pos=(290, -160), size=(260, 60)), GREEN, "SIGN IN", 26, "Profile/SignIn"),
        button("btn_signin", rt(pos=(290, -160), size=(260, 60)), TILE, "SIGN OUT", 26, "Profile/SignOut"),
    ])
    picker = node("ChangeHeadPlane", [rt(pos=(0, -24), size=(940, 500)), image(BAR),
                                      {"type": "ChangeHeadPlane"}], [
        label("Text_PickTitle", "CHOOSE YOUR PORTRAIT", 30, rt(pos=(0, 206), size=(600, 44)), AMBER,
              term="Profile/ChoosePortrait"),
        node("GridLayoutGroup_HeadImageContainer", [
            rt(pos=(0, 24), size=(752, 290)),
            {"type": "GridLayoutGroup", "cellSize": [136, 136], "spacing": [18, 18], "constraint": "FixedColumnCount",
             "constraintCount": 5, "childAlignment": "MiddleCenter"}]),
        button("Button_Back", rt(pos=(0, -196), size=(260, 64)), "#B07A10", "DONE", 28, "Profile/Done"),
    ], active=False)
    doc = window("SelfProfile", "SelfProfile",
                 [header("PROFILE", "Profile/Title", "HeadSprite/HeadSprites/HeadSprite1@96x96"), info, picker])
    write("SelfProfile", doc, """
The player profile (kind SelfProfile): "SelfInfoPlane" with the portrait, the
name field (its limit is the field's characterLimit), the blinking edit hint,
the length counter, the two totals and the games service's buttons
("btn_signout" is shown while signed out and signs in, "btn_signin" while
signed in and signs out); "ChangeHeadPlane" with the portrait grid, whose
cells are made from SelfProfile/HeadIconItem. Written by
tools/gen_profile_windows.py.""")

    badge = node("Check", [rt((1, 1), (-6, -6), (36, 36), pivot=(1, 1)), image(AMBER, "circle", sliced=False)],
                 [label("Text", "\u2713", 24, stretch(), "#1C242E", fit=False)])
    cell = {"name": "HeadIconItem",
            "components": [rt(size=(136, 136)), image(TILE, ray=True), {"type": "Button"}, {"type": "HeadIconItem"}],
            "children": [
                node("Image_Head", [stretch(8), image("#5A6470", "rounded:32x32:6")]),
                node("Image_Choose", [stretch(), image("#E0A02055")], [
                    node("Frame", [stretch(), image(AMBER, "ring:64:6", sliced=False)], active=False),
                    badge], active=False),
            ]}
    write("SelfProfile/HeadIconItem", cell, """
One portrait cell of the profile's picker: the picture and the selection
mark ("Image_Choose"); the cell itself is the button. Written by
tools/gen_profile_windows.py.""")


leaderboard()
profile()
