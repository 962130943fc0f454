"""One reading for a name on both sides: where the GBK and the Big5 pinyin table read a character and
its Big5 form (through the GBK-to-Big5 table) differently, names take the reading listed here on the
side that differs, so that a name keeps its key whether it is written in GBK or in Big5.

The differences that stay are listed below with their reason; the generator fails when the tables
differ anywhere else, so every new difference has to be looked at.
"""

# The reading that names give the character, in both tables and in both forms: 长/長 the long
# (Chang, as in 長江 and 長春), 阚/闞 and 贲/賁 the surnames (Kan, Ben), 鹄/鵠 the swan of 鴻鵠 (Hu),
# 镐/鎬 the old capital 鎬京 (Hao), 缜/縝 and 厘/釐 their common readings (Zhen, Li).
READINGS = {"长": "Chang", "長": "Chang", "阚": "Kan", "闞": "Kan", "贲": "Ben", "賁": "Ben",
            "鹄": "Hu", "鵠": "Hu", "镐": "Hao", "鎬": "Hao", "缜": "Zhen", "縝": "Zhen",
            "厘": "Li", "釐": "Li"}

# Pairs (GBK character, Big5 character) whose readings stay different, by reason.
REMAINING = {
    # Both tables fix 曾: the GBK table reads Ceng, the Big5 table Zeng; on Simplified systems the
    # custom pinyin file's default entry 曾=Zeng gives names the surname's reading.
    "fixed readings": "曾曾",
    # The mainland reading (GBK table) and the Taiwan reading (Big5 table) of the character differ;
    # none of them is a usual name character.
    "mainland and Taiwan readings": "铬鉻阂閡俩倆倆倆铆鉚谁誰铣銑栅柵辗輾锗鍺睾睪匮匱诘詰苎苧荨蕁浈湞"
                                    "骀駘骣驏纥紇缲繰珲琿辂輅赕賧腼靦戆戇钆釓钭鈄钿鈿铊鉈铪鉿铫銚锇鋨"
                                    "锕錒锞錁锶鍶镉鎘镎錼镡鐔疴痾颉頡颏頦蹒蹣躜躦龇齜鲫鯽鲭鯖剋剋挼挼"
                                    "欻欻噷噷呣呣",
    # The traditional form is the character of another word: 吁 (the sigh, Xu) and 籲 (the appeal,
    # Yu), 幺 and 么, 麽 and 麼, 蒏 and 醟.
    "another word": "吁籲幺么麽麼蒏醟",
    # Interjections and a unit character, spelled by each table's own rule (嗯 Ng and 嗲 Dia in the
    # Big5 table, 嗧 Jialun as a unit word in the GBK table).
    "spelling": "嗯嗯嗲嗲诶誒誒誒呒嘸嗧嗧",
}


def remaining_pairs():
    pairs = set()
    for text in REMAINING.values():
        assert len(text) % 2 == 0, text
        pairs.update(text[i:i + 2] for i in range(0, len(text), 2))
    return pairs


def check(gbk_rows, big5_rows, records, gbk, big5):
    """The readings of a GBK character and its Big5 form agree except for the listed pairs."""
    gbk_readings = {code: reading for part in gbk_rows for code, reading in part}
    big5_readings = {code: reading for part in big5_rows for code, reading in part}
    differing = set()
    for code, target in records:
        if code in gbk_readings and target in big5_readings:
            if gbk_readings[code] != big5_readings[target]:
                differing.add(gbk.decode(code) + big5.decode(target))
    listed = remaining_pairs()
    assert differing == listed, ("unlisted: " + " ".join(sorted(differing - listed)),
                                 "listed but equal: " + " ".join(sorted(listed - differing)))
