// The students of the school lists, the same for every list: a number, a name (surnames and given names
// repeat, so that some names are shared), a sex, an old class and eight scores, all made from the
// student's place.
#pragma once

#include <array>
#include <string>

namespace school_students {

inline constexpr int kSubjects = 8;
inline const char* const kSubjectNames[kSubjects] = {"语文", "数学", "英语", "物理",
                                                     "化学", "生物", "政治", "历史"};

struct Student {
    std::string number;
    std::string name;
    std::string sex;
    std::string oldClass;
    std::array<int, kSubjects> scores{};
};

// Student i (from 0).
inline Student At(int i) {
    static const char* const surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                           "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗"};
    static const char* const given[] = {"伟",   "芳",   "娜",   "敏",   "静",  "丽",   "强",   "磊",
                                        "军",   "洋",   "勇",   "艳",   "杰",  "娟",   "涛",   "明",
                                        "超",   "秀英", "霞",   "平",   "刚",  "桂英", "子涵", "浩然",
                                        "欣怡", "梓轩", "雨桐", "宇航", "思远"};
    Student s;
    s.number = std::to_string(2026000001 + i);
    s.name = std::string(surnames[(i * 7) % 20]) + given[(i * 13 + i / 20) % 29];
    if (i % 3 == 0)
        s.name += given[(i / 3) % 29];
    s.sex = (i * 5) % 7 < 4 ? "男" : "女";
    s.oldClass = std::to_string(1 + (i * 11) % 12) + "班";
    for (int k = 0; k < kSubjects; ++k)
        s.scores[k] = 40 + (i * 37 + k * 53 + (i / 7) * 11) % 61;
    return s;
}

// The place in the roster of the student at place i of a list of n: the roster is in another order.
inline int RosterPlace(int i, int n) {
    return static_cast<int>((static_cast<long long>(i) * 7919 + 13) % n);
}

} // namespace school_students
