"""How readings are spelled in the tables: capitalised toneless pinyin in ASCII letters."""

import re

# The standard toneless syllables that the Big5 pinyin table may use.
STANDARD_SYLLABLES = """
A Ai An Ang Ao
Ba Bai Ban Bang Bao Bei Ben Beng Bi Bian Biao Bie Bin Bing Bo Bu
Ca Cai Can Cang Cao Ce Cen Ceng Cha Chai Chan Chang Chao Che Chen Cheng Chi Chong Chou Chu Chuai
Chuan Chuang Chui Chun Chuo Ci Cong Cou Cu Cuan Cui Cun Cuo
Da Dai Dan Dang Dao De Den Deng Di Dia Dian Diao Die Ding Diu Dong Dou Du Duan Dui Dun Duo
E En Eng Er
Fa Fan Fang Fei Fen Feng Fiao Fo Fou Fu
Ga Gai Gan Gang Gao Ge Gei Gen Geng Gong Gou Gu Gua Guai Guan Guang Gui Gun Guo
Ha Hai Han Hang Hao He Hei Hen Heng Hong Hou Hu Hua Huai Huan Huang Hui Hun Huo
Ji Jia Jian Jiang Jiao Jie Jin Jing Jiong Jiu Ju Juan Jue Jun
Ka Kai Kan Kang Kao Ke Ken Keng Kong Kou Ku Kua Kuai Kuan Kuang Kui Kun Kuo
La Lai Lan Lang Lao Le Lei Leng Li Lian Liang Liao Lie Lin Ling Liu Long Lou Lu Luan Lue Lun Luo Lv
Ma Mai Man Mang Mao Me Mei Men Meng Mi Mian Miao Mie Min Ming Miu Mo Mou Mu
Na Nai Nan Nang Nao Ne Nei Nen Neng Ng Ni Nian Niang Niao Nie Nin Ning Niu Nong Nou Nu Nuan Nuo Nv
Nve
O Ou
Pa Pai Pan Pang Pao Pei Pen Peng Pi Pian Piao Pie Pin Ping Po Pou Pu
Qi Qia Qian Qiang Qiao Qie Qin Qing Qiong Qiu Qu Quan Que Qun
Ran Rang Rao Re Ren Reng Ri Rong Rou Ru Ruan Rui Run Ruo
Sa Sai San Sang Sao Se Sen Seng Sha Shai Shan Shang Shao She Shen Sheng Shi Shou Shu Shua Shuai
Shuan Shuang Shui Shun Shuo Si Song Sou Su Suan Sui Sun Suo
Ta Tai Tan Tang Tao Te Teng Ti Tian Tiao Tie Ting Tong Tou Tu Tuan Tui Tun Tuo
Wa Wai Wan Wang Wei Wen Weng Wo Wu
Xi Xia Xian Xiang Xiao Xie Xin Xing Xiong Xiu Xu Xuan Xue Xun
Ya Yan Yang Yao Ye Yi Yin Ying Yo Yong You Yu Yuan Yue Yun
Za Zai Zan Zang Zao Ze Zei Zen Zeng Zha Zhai Zhan Zhang Zhao Zhe Zhen Zheng Zhi Zhong Zhou Zhu Zhua
Zhuai Zhuan Zhuang Zhui Zhun Zhuo Zi Zong Zou Zu Zuan Zui Zun Zuo
""".split()

READING_FORM = re.compile(r"^[A-Z][a-z]{0,6}$")


def spell(toneless, syllabic_nasal_as_ng=False):
    """Capitalised ASCII spelling of one toneless lower-case pinyin syllable, or None.

    lüe is written Lue, nüe Nve; otherwise ü is v after l and n and u elsewhere.
    With syllabic_nasal_as_ng the bare nasals n and ng are written Ng.
    """
    text = toneless
    if text == "lüe":
        text = "lue"
    elif text == "nüe":
        text = "nve"
    elif text.startswith(("l", "n")):
        text = text.replace("ü", "v")
    text = text.replace("ü", "u").replace("ê", "e")
    if syllabic_nasal_as_ng and text in ("n", "ng"):
        text = "ng"
    if not re.fullmatch(r"[a-z]+", text):
        return None
    return text[0].upper() + text[1:]


assert len(STANDARD_SYLLABLES) == 403 and len(set(STANDARD_SYLLABLES)) == 403
