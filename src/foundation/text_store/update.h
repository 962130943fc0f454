// Named texts and values of the server connection and the update: keys, names and constants.
#pragma once

namespace textstore {

// Client name (the HTTP user agent) and the built-in server base address.
inline constexpr char kClientName[] = "Veldris";
inline constexpr char kDefaultServerUrl[] = "http://veldris.invalid/veldris/";

// Server page, query keys and ask values.
inline constexpr char kServerPage[] = "veldris.asp";
inline constexpr char kQueryAsk[] = "?ask=";
inline constexpr char kQueryRand[] = "&rand=";
inline constexpr char kQueryVersion[] = "&ver=";
inline constexpr char kQueryLanguage[] = "&language=";
inline constexpr char kAskConfig[] = "config";
inline constexpr char kAskTest[] = "test";
inline constexpr char kSchemeHttp[] = "http://";
inline constexpr char kSchemeHttps[] = "https://";

// Reply forms and the configuration reply's keys.
inline constexpr char kReplySuccess[] = "[Success]\r\n";
inline constexpr char kReplyError[] = "[Error]\r\n";
inline constexpr char kReplyLineEnd[] = "\r\n";
inline constexpr char kReplyEndKey[] = "END";
inline constexpr char kReplyEndValue[] = "Y";
inline constexpr char kReplyNewestVersion[] = "rt3";
inline constexpr char kReplyArchiveUrl[] = "rt4";

// Content-filter block pages: two GBK phrases (20 and 42 bytes).
inline constexpr char kBlockPhrase1[] =
    "\xd2\xbb\xc1\xf7\xd0\xc5\xcf\xa2\xbc\xe0\xbf\xd8\xc0\xb9\xbd\xd8\xcf\xb5\xcd\xb3";
inline constexpr char kBlockPhrase2[] =
    "\xc4\xfa\xcc\xe1\xbd\xbb\xbb\xf2\xb7\xc3\xce\xca\xb5\xc4\xc4\xda\xc8\xdd\xd6\xd0\xba\xac\xd3\xd0\xcf\xb5"
    "\xcd\xb3\xb2\xbb\xd4\xca\xd0\xed\xb5\xc4\xb9\xd8\xbc\xfc\xb4\xca";
// Attempts of a request or a server test that keeps meeting block pages.
inline constexpr int kMaxBlockPageAttempts = 10;

// Program ini: the key that signs update archives (base64 Ed25519 public key). The offered servers are in
// the section kConfigHttpServer of foundation.h.
inline constexpr char kIniUpdateSection[] = "Update";
inline constexpr char kIniPublicKey[] = "PublicKey";

// Transfer limits (milliseconds and bytes).
inline constexpr long kConnectTimeoutMs = 5000;
inline constexpr long kPostIdleTimeoutMs = 30000;
inline constexpr long kTextIdleTimeoutMs = 7000;
inline constexpr long kDownloadTimeoutMs = 60000;
// Whole-exchange caps: a server that trickles bytes cannot hold a request for ever.
inline constexpr long kPostTotalTimeoutMs = 60000;
inline constexpr long kTextTotalTimeoutMs = 30000;
// The update's download: the archive and its signature together, over all their attempts.
inline constexpr long kDownloadTotalTimeoutMs = 600000;
inline constexpr unsigned long kMaxReplyBytes = 1UL << 20;
inline constexpr unsigned long kMaxArchiveBytes = 128UL << 20;
// A signature is 64 bytes, or their base64 text with blanks around it: a longer answer is none.
inline constexpr unsigned long kMaxSignatureBytes = 4096;
inline constexpr unsigned long kMaxUnpackedBytes = 512UL << 20;
inline constexpr int kDownloadAttempts = 3;

// Update folder, archive and signature.
inline constexpr char kUpdateFolder[] = "Update/";
inline constexpr char kArchiveName[] = "Veldris.zip";
inline constexpr char kSignatureSuffix[] = ".sig";
inline constexpr char kPartSuffix[] = ".part";
inline constexpr int kMaxEntryNameBytes = 259;
inline constexpr int kUnpackPieceBytes = 2048;

// Finishing a pending update at start-up: attempts and the wait between them.
inline constexpr char kUpdateFolderLower[] = "/update/";
inline constexpr int kPendingUpdateAttempts = 21;
inline constexpr int kPendingUpdateWaitMs = 500;
// The most times that starts of the installed program start a downloaded new version that nobody installs
// (the program that the download started died first) to install itself; the next start gives it up.
inline constexpr int kDownloadedVersionStarts = 3;
// Installing: each new file is first copied beside its target under a name of this suffix, and the file it
// replaces keeps a second name of the second suffix until every new file is in place.
inline constexpr char kStagedSuffix[] = ".new";
inline constexpr char kReplacedSuffix[] = ".prev";
// The record of an install in progress, in the update folder: the first name while the new version is
// being placed, the second once a failed install takes the old version back. No archive entry may have
// either name.
inline constexpr char kInstallRecordName[] = "Veldris.placing";
inline constexpr char kTakeBackRecordName[] = "Veldris.takeback";
// The download's mark in the update folder: locked while the download runs, and saying so once the new
// version is whole there and is started to install itself.
inline constexpr char kDownloadMarkName[] = "Veldris.download";

// Run-time value that the progress dialog watches; "False" after a failed update.
inline constexpr char kRuntimeDownLoading[] = "DownLoading";
inline constexpr char kDownLoadingFalse[] = "False";

// Progress dialog timer (milliseconds) and the count of its full stops.
inline constexpr int kProgressFirstTickMs = 100;
inline constexpr int kProgressTickMs = 500;
inline constexpr int kProgressDotCycle = 7;

// Display text keys (data/ui_texts/update.tsv and the foundation's table).
inline constexpr char kTextCannotConnect[] = "WuFa_LianJie_Dao_FuWu_Qi";
inline constexpr char kTextServerDialogCaption[] = "ChengXu_XuYao_LianJie_Zhi_WoMen_De_FuWu_Qi";
inline constexpr char kTextServerLabel[] = "WangLuo_FuWu_Qi_:";
inline constexpr char kTextRecommend[] = "TuiJian";
inline constexpr char kTextDefault[] = "Mo_Ren_Zhi";
inline constexpr char kTextTest[] = "CeShi";
inline constexpr char kTextEnterServer[] = "Qing_ShuRu_Huo_XuanZe_WangLuo_FuWu_Qi_.";
inline constexpr char kTextServerFormat[] =
    "WangLuo_FuWu_Qi_GeShi_BuZheng_Que_,_Ta_BiXu_Yi__http://_KaiTou_.";
inline constexpr char kTextNoContact[] = "WuFa_Yu_FuWu_Qi_QuDe_LianXi";
inline constexpr char kTextConnected[] = "ChengGong_LianJie_Dao_FuWu_Qi";
inline constexpr char kTextServerError[] = "LianJie_Dao_FuWu_Qi_ChanSheng_CuoWu";
inline constexpr char kTextUnknownError[] = "LianJie_Dao_FuWu_Qi_ChanSheng_WeiZhi_CuoWu";
inline constexpr char kTextTermsCaption[] = "Veldris.Net_ZhiNeng_Bian_Ban__XuKe_XieYi";
inline constexpr char kTextAgree[] = "TongYi";
inline constexpr char kTextDisagree[] = "BuTongYi";
inline constexpr char kTextOfferCaption[] = "Veldris.Net_ZhiNeng_Bian_Ban__GengXin";
inline constexpr char kTextAutoUpdate[] = "ZiDong_GengXin";
inline constexpr char kTextNewestIs[] = "DangQian_ZuiXin_De_BanBen_Shi";
inline constexpr char kTextRunningIs[] = ",_Nin_ZhengZai_ShiYong_De_BanBen_Shi";
inline constexpr char kTextNeedsUpdate[] = "._XuYao_GengXin_:";
inline constexpr char kTextManualRoute[] =
    "Nin_KeYi_XuanZe_ZiDong_GengXin_,_Ye_KeYi_FuZhi_XiaMian_Lian_Jie_,_Zai_Liu_Lan_Qi_Zhong_DaKai_Bing_Xia_"
    "Zai_,_Yi_Shou_Dong_GengXin_.";
inline constexpr char kTextUpdatingFirst[] = "ChengXu_GengXin_Zhong_,_Qing_Shao_Hou_.";
inline constexpr char kTextUpdating[] = "ChengXu_GengXin_Zhong_,_Qing_Shao_Hou";
inline constexpr char kTextDownloadFailed[] = "ZiDong_Xia_Zai_ShiBai_,_Qing_Shou_Dong_GengXin_.";
inline constexpr char kTextNoProgramInArchive[] =
    "ZiDong_GengXin_ShiBai_,_WuFa_Jie_Ya_Dao_YuQi_WenJian_,_Qing_Shou_Dong_GengXin_.";
inline constexpr char kTextNoSigningKey[] =
    "ZiDong_GengXin_ShiBai_,_Wei_SheZhi_QianMing_GongYao_,_Qing_Shou_Dong_GengXin_.";
inline constexpr char kTextBadSignature[] =
    "ZiDong_GengXin_ShiBai_,_GengXin_Bao_QianMing_WuXiao_,_Qing_Shou_Dong_GengXin_.";
inline constexpr char kTextSignatureNotFetched[] =
    "ZiDong_GengXin_ShiBai_,_WuFa_Xia_Zai_GengXin_Bao_De_QianMing_,_Qing_Shou_Dong_GengXin_.";
// A file of the update that cannot be written: this text, the file, the cause, then kTextUpdateByHand.
inline constexpr char kTextCannotWriteUpdateFile[] = "ZiDong_GengXin_ShiBai_,_WuFa_XieRu_GengXin_WenJian_:";
// A new file that cannot be copied beside the installed one: this text, the target, the cause, then
// kTextUpdateByHand.
inline constexpr char kTextCannotCopyNewFile[] = "ZiDong_GengXin_ShiBai_,_WuFa_FuZhi_Xin_WenJian_:";
inline constexpr char kTextUpdateByHand[] = "Qing_Shou_Dong_GengXin_.";
inline constexpr char kTextBadArchive[] =
    "ZiDong_GengXin_ShiBai_,_GengXin_Bao_SunHuai_,_Qing_Shou_Dong_GengXin_.";
inline constexpr char kTextCannotStartNew[] =
    "ZiDong_GengXin_ShiBai_,_WuFa_QiDong_Xin_ChengXu_,_Qing_Shou_Dong_GengXin_.";
inline constexpr char kTextLeftoverNotDeleted[] =
    "ZiDong_GengXin_ShiBai_(_WuFa_ShanChu_Wu_Yong_De_GengXin_WenJian_),_Qing_Shou_Dong_GengXin_.";
// A step of the install that failed on a file of the program folder: one of these texts, the file, the cause,
// then kTextUpdateByHand.
inline constexpr char kTextCannotReadOldFile[] = "ZiDong_GengXin_ShiBai_,_WuFa_DuQu_YuanWenJian_:";
inline constexpr char kTextCannotKeepOldFile[] = "ZiDong_GengXin_ShiBai_,_WuFa_BeiFen_YuanWenJian_:";
inline constexpr char kTextCannotRenameFile[] = "ZiDong_GengXin_ShiBai_,_WuFa_GaiMing_TiHuan_WenJian_:";
inline constexpr char kTextCannotRemoveFile[] = "ZiDong_GengXin_ShiBai_,_WuFa_ShanChu_WenJian_:";
inline constexpr char kTextCannotFlushFolder[] =
    "ZiDong_GengXin_ShiBai_,_WuFa_Jiang_WenJianJia_XieRu_CiPan_:";
// A downloaded new version that did not install itself however often it was started; it is removed.
inline constexpr char kTextDownloadedVersionNotInstalled[] =
    "ZiDong_GengXin_ShiBai_,_Xia_Zai_De_Xin_BanBen_DuoCi_QiDong_Wei_AnZhuang_,_Yi_ShanChu_,_Qing_Shou_Dong_"
    "GengXin_.";
// A folder that stands where the install keeps its record: this text, then the folder.
inline constexpr char kTextRecordPlaceTaken[] =
    "ZiDong_GengXin_WuFa_JinXing_,_GengXin_JiLu_De_MingZi_Bei_WenJianJia_ZhanYong_,_Qing_YiZou_Huo_GaiMing_:";

} // namespace textstore
