// The NPC message lists of the quests and the act 5 greetings.
#include <array>

#include "game/quests/quest_common.hpp"

namespace krv::game {

namespace {

constexpr MessageEntry kQuest1List0[] = {{148, 64, 1}};
constexpr MessageEntry kQuest1List1[] = {
    {148, 65, 0}, {155, 70, 0}, {147, 69, 0}, {150, 66, 0}, {154, 67, 0}};
constexpr MessageEntry kQuest1List2[] = {
    {150, 72, 0}, {155, 75, 0}, {154, 73, 0}, {148, 71, 0}, {147, 74, 0}};
constexpr MessageEntry kQuest1List3[] = {
    {150, 77, 0}, {155, 80, 0}, {154, 78, 0}, {148, 76, 1}, {147, 79, 0}};
constexpr MessageEntry kQuest1List4[] = {{155, 80, 0}, {154, 78, 0}, {147, 79, 0}};
constexpr std::array<MessageList, 5> kQuest1Lists = {
    MessageList(kQuest1List0), MessageList(kQuest1List1), MessageList(kQuest1List2),
    MessageList(kQuest1List3), MessageList(kQuest1List4)};

constexpr MessageEntry kQuest2List0[] = {{150, 81, 1}};
constexpr MessageEntry kQuest2List1[] = {
    {150, 82, 0}, {155, 86, 0}, {154, 83, 0}, {148, 85, 0}, {147, 84, 0}};
constexpr MessageEntry kQuest2List2[] = {
    {150, 87, 0}, {155, 91, 0}, {154, 89, 0}, {148, 88, 0}, {147, 90, 0}};
constexpr MessageEntry kQuest2List3[] = {
    {150, 92, 1}, {155, 96, 0}, {154, 94, 0}, {148, 93, 0}, {147, 95, 0}};
constexpr MessageEntry kQuest2List4[] = {{155, 96, 0}, {150, 92, 0}, {148, 93, 0}, {147, 95, 0}};
constexpr std::array<MessageList, 5> kQuest2Lists = {
    MessageList(kQuest2List0), MessageList(kQuest2List1), MessageList(kQuest2List2),
    MessageList(kQuest2List3), MessageList(kQuest2List4)};

constexpr MessageEntry kQuest3List0[] = {{154, 146, 1}};
constexpr MessageEntry kQuest3List1[] = {{148, 148, 0}, {150, 149, 0}, {265, 147, 0},
                                         {154, 150, 0}, {147, 151, 0}, {155, 153, 0}};
constexpr MessageEntry kQuest3List2[] = {{150, 156, 0}, {155, 159, 0}, {154, 157, 0},
                                         {265, 154, 0}, {148, 155, 0}, {147, 158, 0}};
constexpr MessageEntry kQuest3List3[] = {{150, 162, 0}, {155, 165, 0}, {154, 163, 1},
                                         {265, 160, 0}, {148, 161, 0}, {147, 164, 0}};
constexpr MessageEntry kQuest3List4[] = {
    {150, 162, 0}, {155, 165, 0}, {265, 160, 0}, {148, 161, 0}, {147, 164, 0}};
constexpr std::array<MessageList, 5> kQuest3Lists = {
    MessageList(kQuest3List0), MessageList(kQuest3List1), MessageList(kQuest3List2),
    MessageList(kQuest3List3), MessageList(kQuest3List4)};

constexpr MessageEntry kQuest4List0[] = {{148, 97, 1}};
constexpr MessageEntry kQuest4List1[] = {
    {148, 99, 0}, {150, 98, 0}, {154, 100, 0}, {147, 102, 0}, {155, 101, 0}};
constexpr MessageEntry kQuest4List2[] = {
    {150, 105, 0}, {155, 107, 0}, {154, 103, 0}, {148, 104, 0}, {147, 106, 0}};
constexpr MessageEntry kQuest4List3[] = {
    {150, 108, 0}, {155, 111, 0}, {154, 109, 0}, {148, 112, 1}, {147, 110, 0}};
constexpr MessageEntry kQuest4List4[] = {
    {150, 113, 0}, {155, 116, 0}, {154, 114, 0}, {148, 117, 0}, {147, 115, 0}};
constexpr MessageEntry kQuest4List5[] = {{150, 119, 0}, {155, 122, 0}, {154, 121, 0},
                                         {265, 123, 1}, {148, 118, 1}, {147, 120, 0}};
constexpr MessageEntry kQuest4List6[] = {{265, 125, 1}};
constexpr MessageEntry kQuest4List7[] = {{265, 123, 0}, {148, 118, 0}, {147, 120, 0}};
constexpr MessageEntry kQuest4List8[] = {{265, 125, 0}};
constexpr MessageEntry kQuest4List9[] = {{146, 124, 1}};
constexpr std::array<MessageList, 10> kQuest4Lists = {
    MessageList(kQuest4List0), MessageList(kQuest4List1), MessageList(kQuest4List2),
    MessageList(kQuest4List3), MessageList(kQuest4List4), MessageList(kQuest4List5),
    MessageList(kQuest4List6), MessageList(kQuest4List7), MessageList(kQuest4List8),
    MessageList(kQuest4List9)};

constexpr MessageEntry kQuest5List0[] = {{265, 131, 0}, {154, 129, 0}, {148, 130, 0},
                                         {155, 132, 0}, {150, 133, 0}, {147, 128, 0}};
constexpr MessageEntry kQuest5List1[] = {{150, 134, 0}, {155, 136, 0}, {154, 137, 0},
                                         {148, 138, 0}, {265, 135, 0}, {147, 139, 0}};
constexpr MessageEntry kQuest5List2[] = {{150, 140, 1}, {155, 141, 1}, {265, 145, 1},
                                         {154, 144, 1}, {148, 143, 1}, {147, 142, 1}};
constexpr MessageEntry kQuest5List3[] = {{150, 140, 0}, {155, 141, 0}, {265, 145, 0},
                                         {154, 144, 0}, {148, 143, 0}, {147, 142, 0}};
constexpr std::array<MessageList, 4> kQuest5Lists = {
    MessageList(kQuest5List0), MessageList(kQuest5List1), MessageList(kQuest5List2),
    MessageList(kQuest5List3)};

constexpr MessageEntry kQuest6List0[] = {{265, 166, 1}};
constexpr MessageEntry kQuest6List1[] = {{148, 168, 0}, {150, 172, 0}, {154, 169, 0},
                                         {265, 167, 0}, {147, 170, 0}, {155, 171, 0}};
constexpr MessageEntry kQuest6List2[] = {{150, 178, 0}, {155, 177, 0}, {147, 175, 0},
                                         {265, 173, 0}, {154, 176, 0}, {148, 174, 0}};
constexpr MessageEntry kQuest6List3[] = {{150, 181, 1}, {265, 184, 1}, {154, 180, 0},
                                         {147, 182, 0}, {155, 183, 1}, {148, 179, 1}};
constexpr MessageEntry kQuest6List4[] = {{150, 181, 0}, {265, 184, 0}, {154, 180, 0},
                                         {147, 182, 0}, {155, 183, 0}, {148, 179, 0}};
constexpr std::array<MessageList, 5> kQuest6Lists = {
    MessageList(kQuest6List0), MessageList(kQuest6List1), MessageList(kQuest6List2),
    MessageList(kQuest6List3), MessageList(kQuest6List4)};

constexpr MessageEntry kQuest9List0[] = {{176, 304, 1}};
constexpr MessageEntry kQuest9List1[] = {{176, 310, 0}, {175, 307, 0}, {198, 305, 0}, {199, 306, 0},
                                         {177, 312, 0}, {202, 313, 0}, {244, 314, 0}, {210, 311, 0},
                                         {200, 308, 0}, {178, 309, 0}};
constexpr MessageEntry kQuest9List2[] = {{176, 317, 0}, {175, 315, 0}, {198, 318, 0}, {199, 320, 0},
                                         {177, 322, 0}, {202, 321, 0}, {244, 324, 0}, {210, 316, 0},
                                         {200, 319, 0}, {178, 323, 0}};
constexpr MessageEntry kQuest9List3[] = {{176, 334, 1}, {198, 325, 0}, {199, 330, 0},
                                         {177, 326, 0}, {202, 327, 0}, {244, 333, 0},
                                         {210, 328, 0}, {200, 329, 0}, {178, 332, 0}};
constexpr MessageEntry kQuest9List4[] = {{175, 331, 0}, {176, 334, 0}, {198, 325, 0},
                                         {199, 330, 0}, {177, 326, 0}, {244, 333, 0},
                                         {210, 328, 0}, {200, 329, 0}, {178, 332, 0}};
constexpr std::array<MessageList, 5> kQuest9Lists = {
    MessageList(kQuest9List0), MessageList(kQuest9List1), MessageList(kQuest9List2),
    MessageList(kQuest9List3), MessageList(kQuest9List4)};

constexpr MessageEntry kQuest11List0[] = {
    {176, 344, 0}, {175, 343, 0}, {198, 341, 0}, {199, 342, 0}, {177, 348, 1}, {202, 347, 0},
    {244, 350, 0}, {210, 349, 0}, {200, 345, 0}, {201, 340, 0}, {178, 346, 0}};
constexpr MessageEntry kQuest11List1[] = {
    {176, 344, 0}, {175, 343, 0}, {198, 341, 0}, {199, 342, 0}, {177, 348, 0}, {202, 347, 0},
    {244, 350, 0}, {210, 349, 0}, {200, 345, 0}, {201, 340, 0}, {178, 346, 0}};
constexpr MessageEntry kQuest11List2[] = {
    {176, 361, 0}, {175, 353, 0}, {198, 352, 0}, {199, 359, 0}, {177, 358, 0}, {202, 357, 0},
    {244, 360, 0}, {210, 355, 0}, {201, 351, 0}, {200, 354, 0}, {178, 356, 0}};
constexpr MessageEntry kQuest11List3[] = {
    {176, 368, 1}, {175, 366, 1}, {198, 363, 1}, {199, 364, 1}, {177, 371, 1},
    {202, 370, 1}, {244, 372, 1}, {210, 367, 1}, {200, 365, 1}, {201, 362, 1}};
constexpr MessageEntry kQuest11List4[] = {
    {176, 368, 0}, {175, 366, 0}, {198, 363, 0}, {201, 362, 0}, {199, 364, 0},
    {177, 371, 0}, {202, 370, 0}, {210, 367, 0}, {200, 365, 0}, {178, 369, 0}};
constexpr std::array<MessageList, 5> kQuest11Lists = {
    MessageList(kQuest11List0), MessageList(kQuest11List1), MessageList(kQuest11List2),
    MessageList(kQuest11List3), MessageList(kQuest11List4)};

constexpr MessageEntry kQuest12List0[] = {{177, 373, 1}};
constexpr MessageEntry kQuest12List1[] = {{177, 373, 0}, {201, 377, 1}};
constexpr MessageEntry kQuest12List2[] = {
    {176, 380, 0}, {175, 381, 0}, {198, 375, 0}, {199, 376, 0}, {177, 383, 0}, {202, 382, 0},
    {244, 378, 0}, {201, 377, 0}, {210, 384, 0}, {200, 379, 0}, {178, 374, 0}};
constexpr MessageEntry kQuest12List3[] = {
    {176, 393, 0}, {175, 394, 0}, {198, 387, 0}, {199, 385, 0}, {177, 388, 0}, {201, 386, 0},
    {202, 389, 0}, {244, 395, 0}, {210, 392, 0}, {200, 391, 0}, {178, 390, 0}};
constexpr MessageEntry kQuest12List4[] = {
    {176, 406, 1}, {175, 403, 1}, {198, 397, 1}, {199, 400, 1}, {201, 398, 1}, {177, 399, 1},
    {202, 405, 1}, {244, 407, 1}, {210, 402, 1}, {200, 401, 1}, {178, 404, 1}};
constexpr MessageEntry kQuest12List5[] = {
    {175, 403, 0}, {198, 397, 0}, {199, 400, 0}, {201, 398, 0}, {177, 399, 0},
    {202, 405, 0}, {244, 407, 0}, {210, 402, 0}, {200, 401, 0}, {178, 404, 0}};
constexpr std::array<MessageList, 6> kQuest12Lists = {
    MessageList(kQuest12List0), MessageList(kQuest12List1), MessageList(kQuest12List2),
    MessageList(kQuest12List3), MessageList(kQuest12List4), MessageList(kQuest12List5)};

constexpr MessageEntry kQuest13List0[] = {
    {176, 414, 0}, {175, 413, 0}, {198, 408, 0}, {199, 417, 0}, {177, 410, 0}, {202, 411, 0},
    {244, 418, 0}, {210, 412, 0}, {201, 409, 0}, {200, 415, 0}, {178, 416, 0}};
constexpr MessageEntry kQuest13List1[] = {
    {176, 427, 1}, {175, 424, 1}, {198, 419, 1}, {199, 423, 1}, {177, 422, 1}, {202, 426, 1},
    {244, 429, 1}, {210, 425, 1}, {201, 421, 1}, {200, 420, 1}, {178, 428, 1}};
constexpr MessageEntry kQuest13List2[] = {
    {176, 427, 0}, {175, 424, 0}, {198, 419, 0}, {199, 423, 0}, {177, 422, 0}, {202, 426, 0},
    {244, 429, 0}, {210, 425, 0}, {201, 421, 0}, {200, 420, 0}, {178, 428, 0}};
constexpr std::array<MessageList, 3> kQuest13Lists = {
    MessageList(kQuest13List0), MessageList(kQuest13List1), MessageList(kQuest13List2)};

constexpr MessageEntry kQuest14List0[] = {{201, 430, 1}};
constexpr MessageEntry kQuest14List1[] = {
    {176, 434, 0}, {175, 433, 0}, {198, 441, 0}, {199, 432, 0}, {201, 431, 0}, {177, 439, 0},
    {202, 438, 0}, {244, 440, 0}, {210, 436, 0}, {200, 435, 0}, {178, 437, 0}};
constexpr MessageEntry kQuest14List2[] = {{251, 302, 1}};
constexpr MessageEntry kQuest14List3[] = {
    {176, 445, 0}, {175, 446, 0}, {198, 451, 0}, {199, 443, 0}, {177, 449, 0}, {201, 442, 1},
    {251, 302, 1}, {202, 444, 0}, {244, 452, 0}, {210, 450, 0}, {200, 448, 0}, {178, 447, 0}};
constexpr MessageEntry kQuest14List4[] = {
    {176, 445, 0}, {175, 446, 0}, {198, 451, 0}, {199, 443, 0}, {177, 449, 0}, {201, 442, 0},
    {251, 302, 1}, {202, 444, 0}, {244, 452, 0}, {200, 448, 0}, {178, 447, 0}};
constexpr MessageEntry kQuest14List5[] = {{210, 450, 1}};
constexpr MessageEntry kQuest14List6[] = {{176, 445, 1}, {175, 446, 1}, {177, 449, 1},
                                          {202, 444, 1}, {244, 452, 1}, {178, 447, 1}};
constexpr std::array<MessageList, 7> kQuest14Lists = {
    MessageList(kQuest14List0), MessageList(kQuest14List1), MessageList(kQuest14List2),
    MessageList(kQuest14List3), MessageList(kQuest14List4), MessageList(kQuest14List5),
    MessageList(kQuest14List6)};

constexpr MessageEntry kGreeting0[] = {
    {512, 20014, 1}, {513, 20037, 1}, {514, 20053, 1}, {515, 20065, 1}, {520, 20003, 1}};
constexpr MessageEntry kGreeting1[] = {
    {512, 20014, 1}, {513, 20039, 1}, {514, 20054, 1}, {515, 20067, 1}, {520, 20003, 1}};
constexpr MessageEntry kGreeting2[] = {
    {512, 20014, 1}, {513, 20038, 1}, {514, 20055, 1}, {515, 20066, 1}, {520, 20003, 1}};
constexpr std::array<MessageList, 3> kGreetings = {MessageList(kGreeting0), MessageList(kGreeting1),
                                                   MessageList(kGreeting2)};

constexpr MessageEntry kQuest35List0[] = {{511, 20077, 1}};
constexpr MessageEntry kQuest35List1[] = {{511, 20078, 0}, {520, 20079, 0}, {512, 20080, 0},
                                          {513, 20081, 0}, {514, 20082, 0}, {515, 20083, 0}};
constexpr MessageEntry kQuest35List2[] = {{511, 20084, 0}, {520, 20085, 0}, {512, 20086, 0},
                                          {513, 20087, 0}, {514, 20088, 0}, {515, 20089, 0}};
constexpr MessageEntry kQuest35List3[] = {{511, 20090, 1}, {520, 20091, 0}, {512, 20092, 0},
                                          {513, 20093, 0}, {514, 20094, 0}, {515, 20095, 0}};
constexpr MessageEntry kQuest35List4[] = {{511, 20090, 0}, {520, 20091, 0}, {512, 20092, 0},
                                          {513, 20093, 0}, {514, 20094, 0}, {515, 20095, 0}};
constexpr std::array<MessageList, 5> kQuest35Lists = {
    MessageList(kQuest35List0), MessageList(kQuest35List1), MessageList(kQuest35List2),
    MessageList(kQuest35List3), MessageList(kQuest35List4)};

constexpr MessageEntry kQuest36List0[] = {{515, 20096, 1}};
constexpr MessageEntry kQuest36List1[] = {{511, 20100, 0}, {520, 20098, 0}, {512, 20099, 0},
                                          {513, 20101, 0}, {514, 20102, 0}, {515, 20097, 0}};
constexpr MessageEntry kQuest36List2[] = {{511, 20107, 0}, {520, 20105, 0}, {512, 20106, 0},
                                          {513, 20108, 0}, {514, 20109, 0}, {515, 20103, 0}};
constexpr MessageEntry kQuest36List3[] = {{511, 20113, 0}, {520, 20111, 0}, {512, 20112, 0},
                                          {513, 20114, 0}, {514, 20115, 0}, {515, 20110, 1}};
constexpr MessageEntry kQuest36List4[] = {{511, 20113, 0}, {520, 20111, 0}, {512, 20112, 0},
                                          {513, 20114, 0}, {514, 20115, 0}, {515, 20110, 0}};
constexpr MessageEntry kQuest36List5[] = {{515, 20104, 0}};
constexpr std::array<MessageList, 6> kQuest36Lists = {
    MessageList(kQuest36List0), MessageList(kQuest36List1), MessageList(kQuest36List2),
    MessageList(kQuest36List3), MessageList(kQuest36List4), MessageList(kQuest36List5)};

constexpr MessageEntry kQuest37List0[] = {{513, 20116, 1}};
constexpr MessageEntry kQuest37List1[] = {
    {511, 20119, 0}, {520, 20118, 0}, {513, 20117, 0}, {514, 20120, 0}, {515, 20121, 0}};
constexpr MessageEntry kQuest37List2[] = {
    {511, 20124, 0}, {520, 20123, 0}, {513, 20122, 0}, {514, 20125, 0}, {515, 20126, 0}};
constexpr MessageEntry kQuest37List3[] = {
    {511, 20129, 0}, {520, 20128, 0}, {527, 20131, 1}, {513, 20127, 1}, {515, 20130, 0}};
constexpr MessageEntry kQuest37List4[] = {{511, 20129, 0}, {520, 20128, 0}, {515, 20130, 0}};
constexpr MessageEntry kQuest37List5[] = {
    {511, 20134, 0}, {520, 20133, 0}, {512, 20136, 1}, {513, 20132, 1}, {515, 20135, 0}};
constexpr MessageEntry kQuest37List6[] = {
    {511, 20134, 0}, {520, 20133, 0}, {512, 20136, 0}, {513, 20132, 0}, {515, 20135, 0}};
constexpr std::array<MessageList, 7> kQuest37Lists = {
    MessageList(kQuest37List0), MessageList(kQuest37List1), MessageList(kQuest37List2),
    MessageList(kQuest37List3), MessageList(kQuest37List4), MessageList(kQuest37List5),
    MessageList(kQuest37List6)};

constexpr MessageEntry kQuest38List0[] = {{512, 20137, 1}};
constexpr MessageEntry kQuest38List1[] = {
    {511, 20141, 0}, {520, 20139, 0}, {513, 20140, 0}, {515, 20142, 0}};
constexpr MessageEntry kQuest38List2[] = {
    {511, 20145, 0}, {520, 20144, 0}, {512, 20143, 0}, {513, 20146, 0}, {515, 20147, 0}};
constexpr MessageEntry kQuest38List3[] = {
    {511, 20150, 0}, {520, 20149, 0}, {512, 20148, 1}, {513, 20151, 0}, {515, 20152, 0}};
constexpr MessageEntry kQuest38List4[] = {
    {511, 20150, 0}, {520, 20149, 0}, {512, 20148, 0}, {513, 20151, 0}, {515, 20152, 0}};
constexpr std::array<MessageList, 5> kQuest38Lists = {
    MessageList(kQuest38List0), MessageList(kQuest38List1), MessageList(kQuest38List2),
    MessageList(kQuest38List3), MessageList(kQuest38List4)};

constexpr MessageEntry kQuest39List0[] = {{515, 20153, 1}};
constexpr MessageEntry kQuest39List1[] = {
    {511, 20157, 0}, {520, 20155, 0}, {513, 20158, 0}, {515, 20154, 0}, {512, 20156, 0}};
constexpr MessageEntry kQuest39List2[] = {
    {511, 20162, 0}, {520, 20160, 0}, {512, 20161, 0}, {513, 20163, 0}, {515, 20159, 0}};
constexpr MessageEntry kQuest39List3[] = {
    {511, 20167, 0}, {520, 20165, 0}, {512, 20166, 0}, {513, 20168, 0}, {515, 20164, 0}};
constexpr MessageEntry kQuest39List4[] = {{537, 20002, 1}, {538, 20002, 1}, {539, 20002, 1}};
constexpr MessageEntry kQuest39List5[] = {
    {511, 20167, 1}, {520, 20165, 1}, {512, 20166, 1}, {513, 20168, 1}, {515, 20164, 1}};
constexpr std::array<MessageList, 6> kQuest39Lists = {
    MessageList(kQuest39List0), MessageList(kQuest39List1), MessageList(kQuest39List2),
    MessageList(kQuest39List3), MessageList(kQuest39List4), MessageList(kQuest39List5)};

constexpr MessageEntry kQuest40List0[] = {
    {511, 20171, 0}, {520, 20170, 0}, {513, 20172, 0}, {515, 20174, 0}, {512, 20173, 0}};
constexpr MessageEntry kQuest40List1[] = {{511, 20178, 1}, {520, 20177, 1}, {513, 20179, 1},
                                          {521, 20175, 1}, {515, 20180, 1}, {512, 20176, 1}};
constexpr MessageEntry kQuest40List2[] = {
    {511, 20178, 1}, {513, 20179, 1}, {521, 20175, 1}, {515, 20180, 1}, {512, 20176, 1}};
constexpr MessageEntry kQuest40List3[] = {
    {511, 20178, 0}, {513, 20179, 0}, {521, 20175, 0}, {515, 20180, 0}, {512, 20176, 0}};
constexpr MessageEntry kQuest40List4[] = {{520, 20177, 1}};
constexpr MessageEntry kQuest40List5[] = {{520, 20177, 0}};
constexpr std::array<MessageList, 6> kQuest40Lists = {
    MessageList(kQuest40List0), MessageList(kQuest40List1), MessageList(kQuest40List2),
    MessageList(kQuest40List3), MessageList(kQuest40List4), MessageList(kQuest40List5)};

}  // namespace

std::span<const MessageList> quest_message_table(std::int32_t quest) {
  switch (quest) {
    case 1:
      return kQuest1Lists;
    case 2:
      return kQuest2Lists;
    case 3:
      return kQuest3Lists;
    case 4:
      return kQuest4Lists;
    case 5:
      return kQuest5Lists;
    case 6:
      return kQuest6Lists;
    case 9:
      return kQuest9Lists;
    case 11:
      return kQuest11Lists;
    case 12:
      return kQuest12Lists;
    case 13:
      return kQuest13Lists;
    case 14:
      return kQuest14Lists;
    case 35:
      return kQuest35Lists;
    case 36:
      return kQuest36Lists;
    case 37:
      return kQuest37Lists;
    case 38:
      return kQuest38Lists;
    case 39:
      return kQuest39Lists;
    case 40:
      return kQuest40Lists;
    default:
      return {};
  }
}

std::span<const MessageList> act5_greeting_table() { return kGreetings; }

}  // namespace krv::game
