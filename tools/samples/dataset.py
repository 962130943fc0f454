"""The 916-student sample data set: seeded generation under the sample rules, and the checks of them.

A row is a dict with: name, sex, scores (eight ints in subject order), region, day ("是" or "").
Rows are numbered from 1 in the list `rows[1..916]` (index 0 is unused).
"""

import random

ROW_COUNT = 916
BOYS, GIRLS = 401, 515
MALE, FEMALE = "男", "女"
DAY_MARK = "是"

SURNAMES = ("蔡陈程方高郭何洪胡黄纪江康柯赖李梁廖林刘卢吕罗马倪邱沈石苏孙汤王魏翁巫吴肖谢辛邢徐许严颜杨"
            "姚叶余袁曾詹章张赵郑钟周朱庄佘")
GIVEN = "彬斌纯丹帆涵鸿华辉嘉佳杰洁静俊凯丽琳玲敏铭娜妮培鹏锐少斯思涛婉伟文晓欣雪燕一仪宜育泽志卓子芸奕妍婷琪璇梓煜鑫"
REPEATED_NAMES = 21

# Subjects in column order: (low, high, mean to two decimals). The last is physical education.
SUBJECTS = (
    (81, 136, "115.67"), (82, 144, "115.56"), (82, 146, "122.28"), (68, 118, "103.36"),
    (68, 119, "106.48"), (48, 75, "63.81"), (49, 80, "72.47"), (8, 20, "18.50"),
)
PE = 7
LARGE_SUBJECTS = 5
THREE_DIGIT_LARGE = 4157
TOTAL_RANGE = (671, 765)
TOTAL_MEAN = "718.13"

# Physical-education score -> (region, rows).
REGIONS = {20: ("广东", 404), 19: ("华南", 190), 18: ("华东", 115), 17: ("华中", 72), 16: ("华北", 47),
           15: ("东北", 31), 14: ("西北", 28), 13: ("西南", 12), 12: ("港澳", 12), 11: ("台湾", 4),
           8: ("外国", 1)}

DAY_STUDENTS, DAY_GIRLS, DAY_BOYS = 30, 20, 10
FIRST_DAY_ROW = 11
BLOCK_LINES = 16
CARRYING_LATER_BLOCKS = 23

# Rows given whole: name, sex, scores, region, day student.
FIXED_ROWS = {
    1: ("江妍俊", FEMALE, (113, 137, 135, 111, 113, 64, 72, 20), "广东", ""),
    11: ("廖鸿锐", FEMALE, (121, 130, 129, 108, 113, 64, 72, 19), "华南", DAY_MARK),
    195: ("袁彬婷", FEMALE, (115, 99, 139, 108, 113, 69, 70, 20), "广东", ""),
    720: ("袁彬婷", FEMALE, (117, 113, 124, 103, 105, 63, 69, 17), "华中", ""),
    916: ("袁琳鑫", FEMALE, (112, 106, 113, 87, 97, 67, 69, 20), "广东", ""),
}
# Rows whose name alone is given: the pairs of names with one reading.
FIXED_NAMES = {28: "颜奕奕", 594: "颜仪仪", 83: "周思鸿", 404: "周斯鸿", 173: "徐彬嘉", 295: "许斌嘉",
               193: "邢丹仪", 254: "邢丹奕", 361: "纪育雪", 363: "纪煜雪"}
KEY_PAIRS = {(28, 594): "YanYiYi", (83, 404): "ZhouSiHong", (173, 295): "XuBinJia",
             (193, 254): "XingDanYi", (195, 720): "YuanBinTing", (361, 363): "JiYuXue"}
# Rows whose total is lower than both neighbours.
DIPS = {25: 742, 204: 682, 256: 720, 318: 707}


def block_of(row):
    """Block number of a student row: blocks of 16 lines counted from the heading line (line 1)."""
    return row // BLOCK_LINES


LAST_BLOCK = block_of(ROW_COUNT)


def mean_target(text):
    """The sum over all rows that makes the mean read `text` to two decimals."""
    cents = int(text.replace(".", ""))
    return round(cents * ROW_COUNT / 100)


def two_decimals(total):
    return "%.2f" % (total / ROW_COUNT)


class Generator:
    def __init__(self, seed, tables, gbk_encode):
        self.rng = random.Random(seed)
        self.tables = tables
        self.gbk_encode = gbk_encode
        self.rows = [None] + [dict(name=None, sex=None, scores=None, region=None, day=None)
                              for _ in range(ROW_COUNT)]
        self.locked = set()  # (row, subject) cells that the score search leaves alone

    def build(self):
        for row, (name, sex, scores, region, day) in FIXED_ROWS.items():
            self.rows[row].update(name=name, sex=sex, scores=list(scores), region=region, day=day)
            for subject in range(len(SUBJECTS)):
                self.locked.add((row, subject))
        for row, name in FIXED_NAMES.items():
            self.rows[row]["name"] = name
        self._day_students()
        self._sexes()
        self._physical_education()
        totals = self._totals()
        self._scores(totals)
        self._names()
        return self.rows

    # -- day students and sexes ------------------------------------------------------------------

    def _day_students(self):
        rng = self.rng
        fixed_day = {row for row, spec in FIXED_ROWS.items() if spec[4]}
        fixed_plain = {row for row, spec in FIXED_ROWS.items() if not spec[4]}
        barred = {block_of(row) for row in fixed_plain} | {LAST_BLOCK}
        candidates = [b for b in range(1, LAST_BLOCK) if b not in barred]
        blocks = [0] + sorted(rng.sample(candidates, CARRYING_LATER_BLOCKS))
        chosen = set(fixed_day)
        per_block = {b: [] for b in blocks}
        for row in chosen:
            per_block[block_of(row)].append(row)

        def free_rows(b):
            first = max(b * BLOCK_LINES, FIRST_DAY_ROW + 1 if b == 0 else 1)
            return [r for r in range(first, min(b * BLOCK_LINES + BLOCK_LINES, ROW_COUNT + 1))
                    if r not in chosen and r not in FIXED_ROWS]

        for b in blocks:
            if not per_block[b]:
                row = rng.choice(free_rows(b))
                chosen.add(row)
                per_block[b].append(row)
        while len(chosen) < DAY_STUDENTS:
            b = rng.choice(blocks)
            options = free_rows(b)
            if options:
                row = rng.choice(options)
                chosen.add(row)
        for row in range(1, ROW_COUNT + 1):
            self.rows[row]["day"] = DAY_MARK if row in chosen else ""

    def _sexes(self):
        rng = self.rng
        day_rows = [r for r in range(1, ROW_COUNT + 1) if self.rows[r]["day"] and r not in FIXED_ROWS]
        fixed_day_girls = sum(1 for r in FIXED_ROWS if FIXED_ROWS[r][4] and FIXED_ROWS[r][1] == FEMALE)
        boys = set(rng.sample(day_rows, DAY_BOYS))
        for row in day_rows:
            self.rows[row]["sex"] = MALE if row in boys else FEMALE
        assert len(day_rows) - DAY_BOYS + fixed_day_girls == DAY_GIRLS
        rest = [r for r in range(1, ROW_COUNT + 1) if self.rows[r]["sex"] is None]
        girls_so_far = sum(1 for r in range(1, ROW_COUNT + 1) if self.rows[r]["sex"] == FEMALE)
        girls = set(rng.sample(rest, GIRLS - girls_so_far))
        for row in rest:
            self.rows[row]["sex"] = FEMALE if row in girls else MALE

    # -- scores -----------------------------------------------------------------------------------

    def _physical_education(self):
        pool = []
        for score, (region, count) in REGIONS.items():
            used = sum(1 for spec in FIXED_ROWS.values() if spec[2][PE] == score)
            pool += [score] * (count - used)
        self.rng.shuffle(pool)
        free = [r for r in range(1, ROW_COUNT + 1) if r not in FIXED_ROWS]
        assert len(pool) == len(free)
        for row, score in zip(free, pool):
            self.rows[row]["pe"] = score
            self.rows[row]["region"] = REGIONS[score][0]

    def _totals(self):
        """Row totals: descending through the fixed rows' totals, the dips set apart, summing to the
        total of the subject means."""
        rng = self.rng
        anchors = {row: sum(spec[2]) for row, spec in FIXED_ROWS.items()}
        # The neighbours after two dips are anchored so that the dips stay below both neighbours.
        anchors[26] = rng.randint(DIPS[25] + 2, 750)
        anchors[257] = rng.randint(DIPS[256] + 2, 728)
        order = sorted(anchors)
        totals = [None] * (ROW_COUNT + 1)
        bounds = [None] * (ROW_COUNT + 1)
        for a, b in zip(order, order[1:]):
            high, low = anchors[a], anchors[b]
            interior = [r for r in range(a + 1, b) if r not in DIPS]
            # Skew the lowest stretch downwards: a long tail of weaker students.
            power = 1.6 if b == ROW_COUNT else 1.0
            values = sorted((low + round((high - low) * rng.random() ** power) for _ in interior),
                            reverse=True)
            for row, value in zip(interior, values):
                totals[row] = value
                bounds[row] = (low, high)
        for row, value in anchors.items():
            totals[row] = value
            bounds[row] = (value, value)
        for row, value in DIPS.items():
            totals[row] = value
            bounds[row] = (value, value)
        target = sum(mean_target(spec[2]) for spec in SUBJECTS[:PE]) + sum(
            score * count for score, (_, count) in REGIONS.items())
        assert two_decimals(target) == TOTAL_MEAN
        sequence = [r for r in range(1, ROW_COUNT + 1) if r not in DIPS]
        index_of = {row: i for i, row in enumerate(sequence)}
        free = [r for r in sequence if bounds[r][0] != bounds[r][1]]
        current = sum(totals[1:])
        while current != target:
            step = 1 if current < target else -1
            row = rng.choice(free)
            i = index_of[row]
            value = totals[row] + step
            low, high = bounds[row]
            if not low <= value <= high:
                continue
            if step > 0 and i > 0 and totals[sequence[i - 1]] < value:
                continue
            if step < 0 and i + 1 < len(sequence) and totals[sequence[i + 1]] > value:
                continue
            totals[row] = value
            current += step
        return totals

    def _split(self, rest):
        """Seven scores (all but physical education) near the subject means that sum to `rest`."""
        rng = self.rng
        means = [float(spec[2]) for spec in SUBJECTS[:PE]]
        spreads = (7.0, 11.0, 9.0, 7.0, 7.0, 4.0, 4.0)
        deviation = rest - sum(means)
        weight = sum(spreads)
        scores = []
        for (low, high, _), mean, spread in zip(SUBJECTS, means, spreads):
            value = round(mean + deviation * spread / weight + rng.gauss(0, spread * 0.8))
            scores.append(min(high, max(low, value)))
        while sum(scores) != rest:
            step = 1 if sum(scores) < rest else -1
            subject = rng.randrange(PE)
            low, high = SUBJECTS[subject][:2]
            if low <= scores[subject] + step <= high:
                scores[subject] += step
        return scores

    def _scores(self, totals):
        for row in range(1, ROW_COUNT + 1):
            if row in FIXED_ROWS:
                continue
            pe = self.rows[row].pop("pe")
            self.rows[row]["scores"] = self._split(totals[row] - pe) + [pe]
        self._extremes(totals)
        self._balance()

    def _extremes(self, totals):
        """Every subject reaches its lowest and highest score once, in a weak and a strong row."""
        rng = self.rng
        by_total = sorted((r for r in range(1, ROW_COUNT + 1) if r not in FIXED_ROWS),
                          key=lambda r: totals[r])
        used = set()
        for subject in range(PE):
            low, high = SUBJECTS[subject][:2]
            for value, pool in ((low, by_total[:250]), (high, by_total[-250:])):
                while True:
                    row = rng.choice(pool)
                    if row not in used and self._set_score(row, subject, value):
                        break
                used.add(row)
                self.locked.add((row, subject))

    def _set_score(self, row, subject, value):
        scores = list(self.rows[row]["scores"])
        scores[subject] = value
        others = [s for s in range(PE) if s != subject and (row, s) not in self.locked]
        rest = sum(self.rows[row]["scores"]) - sum(scores)
        for _ in range(10000):
            if rest == 0:
                self.rows[row]["scores"] = scores
                return True
            step = 1 if rest > 0 else -1
            s = self.rng.choice(others)
            low, high = SUBJECTS[s][:2]
            if low <= scores[s] + step <= high:
                scores[s] += step
                rest -= step
        return False

    def _balance(self):
        """Moves single points between two subjects of one row (the row total stays) until every
        subject sum gives its mean and 4,157 of the five large subjects' scores have three digits."""
        rng = self.rng
        targets = [mean_target(spec[2]) for spec in SUBJECTS]
        sums = [sum(self.rows[r]["scores"][s] for r in range(1, ROW_COUNT + 1)) for s in range(PE + 1)]
        targets[PE] = sums[PE]  # fixed by the region counts
        digits = sum(1 for r in range(1, ROW_COUNT + 1)
                     for s in range(LARGE_SUBJECTS) if self.rows[r]["scores"][s] >= 100)
        free_rows = [r for r in range(1, ROW_COUNT + 1) if r not in FIXED_ROWS]

        def cost(sums, digits):
            return sum(abs(a - b) for a, b in zip(sums, targets)) + 3 * abs(digits - THREE_DIGIT_LARGE)

        current = cost(sums, digits)
        while current:
            row = rng.choice(free_rows)
            up, down = rng.sample(range(PE), 2)
            if (row, up) in self.locked or (row, down) in self.locked:
                continue
            scores = self.rows[row]["scores"]
            if scores[up] + 1 > SUBJECTS[up][1] or scores[down] - 1 < SUBJECTS[down][0]:
                continue
            new_digits = digits
            if up < LARGE_SUBJECTS and scores[up] == 99:
                new_digits += 1
            if down < LARGE_SUBJECTS and scores[down] == 100:
                new_digits -= 1
            new_sums = list(sums)
            new_sums[up] += 1
            new_sums[down] -= 1
            new_cost = cost(new_sums, new_digits)
            if new_cost < current or (new_cost == current and rng.random() < 0.05):
                scores[up] += 1
                scores[down] -= 1
                sums, digits, current = new_sums, new_digits, new_cost

    # -- names ------------------------------------------------------------------------------------

    def _names(self):
        rng = self.rng
        names = {self.rows[r]["name"] for r in range(1, ROW_COUNT + 1) if self.rows[r]["name"]}
        gbk_keys, big5_keys = set(), set()
        for row in range(1, ROW_COUNT + 1):
            name = self.rows[row]["name"]
            if name:
                gbk_keys.add(self._gbk_key(name))
                big5_keys.add(self._big5_key(name))
        free = [r for r in range(1, ROW_COUNT + 1) if not self.rows[r]["name"]]
        fixed_repeats = sum(1 for r in range(1, ROW_COUNT + 1)
                            if self.rows[r]["name"] and self.rows[r]["name"][1] == self.rows[r]["name"][2])
        repeated = set(rng.sample(free, REPEATED_NAMES - fixed_repeats))
        for row in free:
            while True:
                first = rng.choice(GIVEN)
                second = first if row in repeated else rng.choice(GIVEN)
                if row not in repeated and second == first:
                    continue
                name = rng.choice(SURNAMES) + first + second
                if name in names:
                    continue
                gbk_key, big5_key = self._gbk_key(name), self._big5_key(name)
                if gbk_key in gbk_keys or big5_key in big5_keys:
                    continue
                names.add(name)
                gbk_keys.add(gbk_key)
                big5_keys.add(big5_key)
                self.rows[row]["name"] = name
                break

    def _gbk_key(self, name):
        return self.tables.gbk_key(self.gbk_encode(name))

    def _big5_key(self, name):
        return self.tables.big5_key(self.tables.gbk_to_big5(self.gbk_encode(name)))


def check(rows, tables, gbk_encode):
    """Asserts every rule of the data set."""
    students = rows[1:]
    assert len(students) == ROW_COUNT
    assert sum(1 for r in students if r["sex"] == MALE) == BOYS
    assert sum(1 for r in students if r["sex"] == FEMALE) == GIRLS

    # Given rows.
    for row, (name, sex, scores, region, day) in FIXED_ROWS.items():
        got = rows[row]
        assert (got["name"], got["sex"], tuple(got["scores"]), got["region"], got["day"]) == \
            (name, sex, scores, region, day), row
    for row, name in FIXED_NAMES.items():
        assert rows[row]["name"] == name, row

    # Scores: ranges, means, plain whole numbers, regions by physical education.
    for subject, (low, high, mean) in enumerate(SUBJECTS):
        values = [r["scores"][subject] for r in students]
        assert all(isinstance(v, int) for v in values)
        assert min(values) == low and max(values) == high, (subject, min(values), max(values))
        assert two_decimals(sum(values)) == mean, (subject, two_decimals(sum(values)))
    totals = [sum(r["scores"]) for r in students]
    assert (min(totals), max(totals)) == TOTAL_RANGE
    assert two_decimals(sum(totals)) == TOTAL_MEAN
    three = sum(1 for r in students for v in r["scores"][:LARGE_SUBJECTS] if v >= 100)
    assert three == THREE_DIGIT_LARGE, three
    by_pe = {}
    for r in students:
        pe = r["scores"][PE]
        assert pe in REGIONS and r["region"] == REGIONS[pe][0], (pe, r["region"])
        by_pe[pe] = by_pe.get(pe, 0) + 1
    assert by_pe == {score: count for score, (_, count) in REGIONS.items()}

    # Order: descending except the dips, which are lower than both neighbours; nothing else is.
    t = [None] + totals
    for row, value in DIPS.items():
        assert t[row] == value and t[row] < t[row - 1] and t[row] < t[row + 1], row
    rest = [t[r] for r in range(1, ROW_COUNT + 1) if r not in DIPS]
    assert all(a >= b for a, b in zip(rest, rest[1:]))
    lows = [r for r in range(2, ROW_COUNT) if t[r] < t[r - 1] and t[r] < t[r + 1]]
    assert sorted(lows) == sorted(DIPS), lows

    # Day students: counts, sexes, first row, blocks.
    day_rows = [r for r in range(1, ROW_COUNT + 1) if rows[r]["day"]]
    assert all(rows[r]["day"] in ("", DAY_MARK) for r in range(1, ROW_COUNT + 1))
    assert len(day_rows) == DAY_STUDENTS and day_rows[0] == FIRST_DAY_ROW
    assert sum(1 for r in day_rows if rows[r]["sex"] == FEMALE) == DAY_GIRLS
    assert sum(1 for r in day_rows if rows[r]["sex"] == MALE) == DAY_BOYS
    blocks = {block_of(r) for r in day_rows}
    assert 0 in blocks and LAST_BLOCK not in blocks and len(blocks) == 1 + CARRYING_LATER_BLOCKS

    # Names.
    assert len(SURNAMES) == 60 and len(GIVEN) == 54 and not set(SURNAMES) & set(GIVEN)
    for char in SURNAMES + GIVEN:
        code = gbk_encode(char)
        assert len(code) == 2 and 0xB0 <= code[0] <= 0xF7 and code[1] >= 0xA1, char
        assert tables.has_big5(code), char
    sexes_of = {char: set() for char in GIVEN}
    for r in students:
        name = r["name"]
        assert len(name) == 3 and name[0] in SURNAMES and name[1] in GIVEN and name[2] in GIVEN, name
        sexes_of[name[1]].add(r["sex"])
        sexes_of[name[2]].add(r["sex"])
    assert all(s == {MALE, FEMALE} for s in sexes_of.values())
    assert sum(1 for r in students if r["name"][1] == r["name"][2]) == REPEATED_NAMES
    names = [r["name"] for r in students]
    assert len(set(names)) == ROW_COUNT - 1
    assert [i + 1 for i, n in enumerate(names) if names.count(n) > 1] == [195, 720]

    # Pinyin keys under both tables: exactly the six pairs share a key.
    for convert, key_of in ((lambda n: gbk_encode(n), tables.gbk_key),
                            (lambda n: tables.gbk_to_big5(gbk_encode(n)), tables.big5_key)):
        keys = [key_of(convert(n)) for n in names]
        assert len(set(keys)) == ROW_COUNT - len(KEY_PAIRS)
        for (a, b), key in KEY_PAIRS.items():
            assert keys[a - 1] == keys[b - 1] == key, (a, b, keys[a - 1], keys[b - 1])
    big5_names = {tables.gbk_to_big5(gbk_encode(n)) for n in names}
    assert len(big5_names) == ROW_COUNT - 1
