/*
 * Pins down the galaxy generator from outside: the derived arm constants, the exact stars each
 * section and each shape produce from fixed seeds, how many random draws each call uses, which
 * records get written, and geometric bounds on balls and arms. Most checks seed the fixture's
 * stream and run GenerateGalaxy, FillBall or FillArm. They then compare either bit for bit,
 * through SameStar and StarsDigest, or against bounds that allow a few ulps of Slack. Draw counts
 * and replayed streams from the support header tie each star to the draws that made it. So these
 * tests fail if the order or number of draws changes, even when the shape still looks right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "galaxy/galaxy_shapes.h"
#include "galaxy/random_source.h"
#include "galaxy_test_support.h"

namespace {

// Machine epsilon, used only through Slack, which scales it by 8.
constexpr double Epsilon = std::numeric_limits<double>::epsilon();
// A few ulps of slack for bounds that hold exactly in real arithmetic.
constexpr double Slack = 8 * Epsilon;

// Reuses the shared fixture, so each test seeds and draws from its own `random` without disturbing
// the others.
class GalaxyShapes : public GalaxyStateTest {};

// The shape's arm constants as the rows of the arm table.
struct ArmRow {
    // Label printed with each failing expectation.
    const char* name;
    // The inputs that ArmOf hands to MakeArm.
    double startAngle, sweepExtra, growth, shiftX;
    // Expected outputs. Sweep is sweepExtra + Pi (8.5 + 3.14159... = 11.64159...) and endAngle is
    // startAngle + sweep. growthTimesStart is growth × startAngle, for example 0.13 × 1.5708 =
    // 0.2042 for Tight 1.
    double sweep, endAngle, spread, growthTimesStart;
};
// Arms come in pairs half a turn apart, starting at Pi/2 and 3Pi/2, except FourArm, whose starts
// step by a quarter turn. The Barred pair shifts its spirals to x = +2.2 and -2.2.
const ArmRow ArmRows[] = {
    {"Tight 1", 1.5707963267948966, 8.5, 0.13, 0, 11.641592653589793, 13.21238898038469, 0.1717977994517169, 0.20420352248333656},
    {"Tight 2", 4.71238898038469, 8.5, 0.13, 0, 11.641592653589793, 16.353981633974485, 0.1717977994517169, 0.6126105674500096},
    {"Medium 1", 1.5707963267948966, 4.5, 0.21, 0, 7.641592653589793, 9.21238898038469, 0.26172554474759385, 0.32986722862692824},
    {"Medium 2", 4.71238898038469, 4.5, 0.21, 0, 7.641592653589793, 12.353981633974483, 0.26172554474759385, 0.9896016858807848},
    {"Open 1", 1.5707963267948966, 0.2, 0.52, 0, 3.3415926535897933, 4.91238898038469, 0.5985169969330186, 0.8168140899333463},
    {"Open 2", 4.71238898038469, 0.2, 0.52, 0, 3.3415926535897933, 8.053981633974484, 0.5985169969330186, 2.4504422698000385},
    {"Barred 1", 1.5707963267948966, 3.5, 0.25, 2.2, 6.641592653589793, 8.21238898038469, 0.3011325903763454, 0.39269908169872414},
    {"Barred 2", 4.71238898038469, 3.5, 0.25, -2.2, 6.641592653589793, 11.353981633974483, 0.3011325903763454, 1.1780972450961724},
    {"FourArm 1", 1.5707963267948966, 1.3, 0.3, 0, 4.441592653589793, 6.0123889803846895, 0.45028892921631525, 0.47123889803846897},
    {"FourArm 2", 3.141592653589793, 1.3, 0.3, 0, 4.441592653589793, 7.583185307179586, 0.45028892921631525, 0.9424777960769379},
    {"FourArm 3", 4.71238898038469, 1.3, 0.3, 0, 4.441592653589793, 9.153981633974482, 0.45028892921631525, 1.413716694115407},
    {"FourArm 4", 6.283185307179586, 1.3, 0.3, 0, 4.441592653589793, 10.72477796076938, 0.45028892921631525, 1.8849555921538759},
};

// Feeds only the four input columns to MakeArm; the rest of the row is what the result is checked
// against.
ArmParameters ArmOf(const ArmRow& row)
{
    return MakeArm(row.startAngle, row.sweepExtra, row.growth, row.shiftX);
}

// Uses EXPECT_EQ rather than a tolerance, so that a reordered formula in MakeArm, which can move a
// result by one ulp, is caught here before it shows up as shifted stars in the recorded tables.
TEST_F(GalaxyShapes, ArmParametersAreTheExactDoubles)
{
    // Confirms that the table's angle literals are exactly the computed Pi/2 and 3Pi/2, so the
    // rows and MakeArm start from the same bits.
    EXPECT_EQ(Pi / 2, 1.5707963267948966);
    EXPECT_EQ(3 * Pi / 2, 4.71238898038469);
    for (const ArmRow& row : ArmRows) {
        const ArmParameters arm = ArmOf(row);
        EXPECT_EQ(arm.Sweep, row.sweep) << row.name;
        EXPECT_EQ(arm.EndAngle, row.endAngle) << row.name;
        EXPECT_EQ(arm.Spread, row.spread) << row.name;
        EXPECT_EQ(arm.Growth * arm.StartAngle, row.growthTimesStart) << row.name;
        // Scale = 2 / e^(growth × start) makes the spiral radius Scale·e^(Growth·θ) equal 2 at θ =
        // StartAngle; ArmRootsOnTheBulgeEdge checks this geometrically.
        EXPECT_EQ(arm.Scale, 2.0 / std::exp(row.growthTimesStart)) << row.name;
        EXPECT_EQ(arm.ShiftX, row.shiftX) << row.name;
    }
}

// Exact field comparison. A NaN in either star makes it false, and 0.0 equals -0.0 here, though
// not in StarsDigest.
bool SameStar(const StarRecord& s, const StarRecord& t)
{
    return s.X == t.X && s.Y == t.Y && s.Z == t.Z && s.Red == t.Red && s.Green == t.Green && s.Blue == t.Blue &&
           s.Size == t.Size;
}

std::string Describe(const StarRecord& s)
{
    // Seven fields at %.17g, plus braces and separators, stay well under 256 characters.
    char text[256];
    // %.17g prints enough digits to round-trip every double, so a failing star's printout can be
    // pasted back into the reference tables unchanged.
    std::snprintf(text, sizeof text, "{%.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g}", s.X, s.Y, s.Z, s.Red, s.Green,
                  s.Blue, s.Size);
    return text;
}

// FNV-1a over the bytes of every field of every star, in order.
uint64_t StarsDigest(const std::vector<StarRecord>& stars)
{
    // The 64-bit FNV offset basis; 1099511628211 below is the matching 64-bit prime.
    uint64_t hash = 1469598103934665603ull;
    for (const StarRecord& s : stars) {
        const double fields[7] = {s.X, s.Y, s.Z, s.Red, s.Green, s.Blue, s.Size};
        // Hashes the object bytes of the doubles. Unlike SameStar, the digest therefore tells -0.0
        // from 0.0 and depends on the platform's byte order for doubles.
        const auto* bytes = reinterpret_cast<const unsigned char*>(fields);
        for (size_t i = 0; i < sizeof fields; ++i) {
            // Doing the XOR before the multiply is what makes this FNV-1a rather than FNV-1. The
            // multiply wraps modulo 2^64 because hash is unsigned.
            hash = (hash ^ bytes[i]) * 1099511628211ull;
        }
    }
    return hash;
}

// The stars of each section alone, to the last bit: a reordered product in
// a rule changes the last bits. Reference values recorded from a known-good
// build.
TEST_F(GalaxyShapes, SectionsGiveTheRecordedStars)
{
    // An ellipsoid-sized ball with radii 9.6, 3.2 and 3.2, filled from seed 4242. The same seed is
    // then reused for the arm, so both sections start from the same draws.
    const StarRecord balls[3] = {
        {0.99292923984338988, -0.44603270772514353, -0.63894782188738286, 0.94999998807907104, 0.94999998807907104, 0.05000000074505806, 1.5493026520584734},
        {-0.16110083084308863, 0.089904469956335248, -0.018546720894925175, 0.55000001192092896, 0.55000001192092896, 0.94999998807907104, 1.032624286629841},
        {0.065613482780777665, -0.021195485505501228, 0.10962070972143161, 0.55000001192092896, 0.55000001192092896, 0.94999998807907104, 1.5257118442335278},
    };
    StarRecord ball[3];
    // Reseeding before each section isolates it from whatever a whole shape would have drawn
    // before it.
    SeedRandom(random, 4242);
    // first 0 and end 3 fill records 0, 1 and 2. The range is half-open, as DrawCounts shows:
    // first == end makes no draws.
    FillBall(ball, 0, 3, 9.6, 3.2, 3.2, BlueScheme, random);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(SameStar(ball[i], balls[i])) << "ball star " << i << ": " << Describe(ball[i]);
    }

    // The barred spiral's second arm: its dx is -2.2.
    const StarRecord arms[3] = {
        {-1.245842987839668, 3.8870747462923179, -0.27125289715697537, 0.55000001192092896, 0.55000001192092896, 0.94999998807907104, 1.1793877986999115},
        {-2.6434347403756004, -1.9468577098959912, -0.9036852838611954, 0.55000001192092896, 0.55000001192092896, 0.94999998807907104, 1.0225836970122379},
        {-4.2684703409098192, 4.1068608209786168, -0.46343223008438794, 0.55000001192092896, 0.55000001192092896, 0.94999998807907104, 1.4408093508713034},
    };
    StarRecord armStars[3];
    SeedRandom(random, 4242);
    // ArmRows[7] is Barred 2, the arm with shiftX -2.2, so the sign of the shift is exercised.
    FillArm(armStars, 0, 3, ArmOf(ArmRows[7]), BlueScheme, random);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(SameStar(armStars[i], arms[i])) << "arm star " << i << ": " << Describe(armStars[i]);
    }
}

// Each shape from a fixed seed, against values recorded from a known-good
// build: a few stars spelled out (the first ones and the first of each
// section), every star through a digest, and the stream's next draw, which
// shows the draws stayed in step.
TEST_F(GalaxyShapes, ShapesGiveTheRecordedStars)
{
    // A star checked in full at the given index of the generated array.
    struct Sample {
        int index;
        StarRecord star;
    };
    // nextDraw is the stream's first draw after GenerateGalaxy returns, and digest covers all n
    // stars.
    struct Case {
        const char* name;
        GalaxyShape shape;
        int n;
        ColourScheme scheme;
        uint32_t seed;
        int nextDraw;
        uint64_t digest;
        std::vector<Sample> samples;
    };
    // The same seed gives the same draws, so ball coordinates scale with the radii. The sphere's
    // star 0 x of 0.12062731184458443 times 9.6/4 gives the ellipsoid's 0.28950554842700266, and
    // half of it gives the spirals' 0.060313655922292216. Medium and open spirals agree at stars 0
    // and 1 but differ at 400 and beyond.
    const Case cases[] = {
        {"ellipsoid", Ellipsoid, 1005, RedScheme, 2024, 30658, 0x3c534fc577f0f700ull,
         {{0, {0.28950554842700266, 0.21684619550971859, 0.029431141692578544, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.3765068514053773}},
          {1, {-0.94527592660230253, -0.0067760767218409401, 0.46133097804383377, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.1829584643086031}},
          {1004, {4.2458666680177276e-05, 0.032032014952379749, 0.00011584189830727188, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.6001464888454848}}}},
        {"sphere", Sphere, 1005, RedScheme, 2024, 30658, 0x7d6ccfc57661ecf3ull,
         {{0, {0.12062731184458443, 0.27105774438714825, 0.036788927115723173, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.3765068514053773}},
          {1, {-0.39386496941762605, -0.0084700959023011752, 0.57666372255479226, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.1829584643086031}},
          {1004, {1.7691111116740535e-05, 0.040040018690474688, 0.00014480237288408984, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.6001464888454848}}}},
        {"tight spiral", TightSpiral, 1005, RedScheme, 2024, 32142, 0x3c13ca6539b0e035ull,
         {{0, {0.060313655922292216, 0.13552887219357412, 0.018394463557861587, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.3765068514053773}},
          {1, {-0.19693248470881303, -0.0042350479511505876, 0.28833186127739613, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.1829584643086031}},
          {400, {1.0151149398511528, -2.4392017026512991, -0.54055066312449784, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.0840174565874203}},
          {700, {0.070634218422498618, -1.5665244016951965, -0.014938815511087444, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.8608661152989288}},
          {1004, {0.78909519334508349, -1.2742762302037085, -0.42363583387282949, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.838923306985687}}}},
        {"medium spiral", MediumSpiral, 1005, BlueScheme, 77, 18549, 0x5b9124e7e5f11833ull,
         {{0, {0.069604752147444021, 0.028521570380471113, 1.25040219072306, 0.55000001192092896, 0.55000001192092896, 0.94999998807907104, 1.5079805902279733}},
          {1, {-0.10852341875863267, -0.045926154051709377, -0.17767577142106006, 0.94999998807907104, 0.94999998807907104, 0.05000000074505806, 1.4871669667653431}},
          {400, {-3.1940819439001702, 0.29845912184854573, -0.64858547975254743, 0.94999998807907104, 0.94999998807907104, 0.05000000074505806, 1.5036774803918576}},
          {700, {2.2324309658033581, 3.0613046689889662, 0.54408305462727791, 0.55000001192092896, 0.55000001192092896, 0.94999998807907104, 1.054017761772515}},
          {1004, {0.91642626107890202, -1.4291041333239054, 0.93742934654674104, 0.55000001192092896, 0.55000001192092896, 0.94999998807907104, 1.128971221045564}}}},
        {"open spiral", OpenSpiral, 1005, BlueScheme, 77, 18549, 0x9865468a323376b6ull,
         {{0, {0.069604752147444021, 0.028521570380471113, 1.25040219072306, 0.55000001192092896, 0.55000001192092896, 0.94999998807907104, 1.5079805902279733}},
          {1, {-0.10852341875863267, -0.045926154051709377, -0.17767577142106006, 0.94999998807907104, 0.94999998807907104, 0.05000000074505806, 1.4871669667653431}},
          {400, {-2.3875241283851287, 2.9074406624122835, -0.64858547975254766, 0.94999998807907104, 0.94999998807907104, 0.05000000074505806, 1.5036774803918576}},
          {700, {3.364209524944902, -1.2784371593724184, 0.54408305462727813, 0.55000001192092896, 0.55000001192092896, 0.94999998807907104, 1.054017761772515}},
          {1004, {0.75842320518914663, -1.4496957676292288, 0.93742934654674137, 0.55000001192092896, 0.55000001192092896, 0.94999998807907104, 1.128971221045564}}}},
        {"barred spiral", BarredSpiral, 1005, RedScheme, 2024, 32142, 0x7ce77ef86a80b022ull,
         {{0, {0.060313655922292216, 0.27105774438714825, 0.018394463557861587, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.3765068514053773}},
          {1, {-0.19693248470881303, -0.0084700959023011752, 0.28833186127739613, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.1829584643086031}},
          {400, {-0.15630864274283818, -0.28765288979152426, -0.54055066312449773, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.0840174565874203}},
          {700, {-2.4722208433611645, -1.6896797791455627, -0.014938815511087443, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.8608661152989288}},
          {1004, {-2.004243690814945, -1.7158772021901452, -0.42363583387282938, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.838923306985687}}}},
        {"four-arm spiral", FourArmSpiral, 1005, RedScheme, 2024, 31940, 0xdbfa21054eba8231ull,
         {{0, {0.060313655922292216, 0.13552887219357412, 0.018394463557861587, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.3765068514053773}},
          {1, {-0.19693248470881303, -0.0042350479511505876, 0.28833186127739613, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.1829584643086031}},
          {332, {-2.3315733370926304, 0.90954198537193931, 0.7506659299989441, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.8565935239722893}},
          {498, {-1.1764912196102317, -2.7917703141867194, -0.60419114648065031, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.4666585283974731}},
          {664, {0.053765084314190387, 5.0801041785032375, -0.13431553483808004, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.3111667226172674}},
          {830, {-4.8124939733631154, 0.15353291657474974, -0.10112775248220095, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.2184514908291879}},
          {1004, {-4.0021255962241291, -5.4065274475800971, -0.0114924722902212, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.3479415265358439}}}},
        {"two-arm 10", TightSpiral, 10, RedScheme, 2024, 5364, 0x1736c2faaa810850ull,
         {{0, {0.060313655922292216, 0.13552887219357412, 0.018394463557861587, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.3765068514053773}},
          {9, {2.0514651232279544, -0.59396483123136701, 0.35065234545754242, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.7329325235755486}}}},
        {"two-arm 9", TightSpiral, 9, RedScheme, 2024, 23772, 0xb8dec06371575e40ull,
         {{0, {1.7631696894990387, 1.7366116691320412, -0.6779607768724788, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.5038605914487135}},
          {8, {5.7438627226096024, 0.58160242760953096, -0.01008699559723629, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.1637012848292489}}}},
        {"four-arm 11", FourArmSpiral, 11, RedScheme, 2024, 31467, 0x5f97d150adf393b6ull,
         {{0, {1.4785157601819157, 1.8579463704232471, -0.67796077687247891, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.5038605914487135}},
          {10, {-3.2414402422198871, -6.391878418585784, -0.011469183147808176, 0.94999998807907104, 0.94999998807907104, 0.94999998807907104, 1.2986541337321085}}}},
        {"four-arm 12", FourArmSpiral, 12, RedScheme, 2024, 9786, 0x0dc908f94e1663a1ull,
         {{0, {0.060313655922292216, 0.13552887219357412, 0.018394463557861587, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.3765068514053773}},
          {11, {-3.424182943310166, 2.5230759733090977, 0.10615090988565179, 0.94999998807907104, 0.05000000074505806, 0.05000000074505806, 1.9184240241706596}}}},
    };
    for (const Case& c : cases) {
        std::vector<StarRecord> stars(c.n);
        // Seeding per case keeps the cases independent of their order.
        SeedRandom(random, c.seed);
        GenerateGalaxy(stars.data(), c.n, c.shape, c.scheme, random);
        // A matching next draw with a wrong digest points at arithmetic; a wrong next draw points
        // at a changed number of draws.
        EXPECT_EQ(NextRandom(random), c.nextDraw) << c.name << ": the draws went out of step";
        for (const Sample& sample : c.samples) {
            EXPECT_TRUE(SameStar(stars[sample.index], sample.star))
                << c.name << ", star " << sample.index << ": " << Describe(stars[sample.index]);
        }
        EXPECT_EQ(StarsDigest(stars), c.digest) << c.name;
    }
}

// DrawsMadeBy seeds 5, runs the call, and measures how far the stream advanced. Ellipsoid and
// Sphere cost 5 draws a star. At 7 per arm star, the stride ArmScatterIsAtMostOneAboutTheSpiral
// relies on, 6200 draws for 1000 stars means 400 ball stars (400×5 + 600×7). Likewise 6336 means
// 332 ball stars (1660 + 4676). Four-arm at n 11 costs 77, which is 11 × 7.
TEST_F(GalaxyShapes, DrawCounts)
{
    const struct {
        GalaxyShape shape;
        int n;
        int draws;
    } cases[] = {
        {Ellipsoid, 1000, 5000}, {Sphere, 1000, 5000},       {TightSpiral, 1000, 6200},
        {MediumSpiral, 1000, 6200}, {OpenSpiral, 1000, 6200}, {BarredSpiral, 1000, 6200},
        {FourArmSpiral, 1000, 6336}, {FourArmSpiral, 11, 77},  {TightSpiral, 0, 0},
        {Sphere, 0, 0},
    };
    for (const auto& c : cases) {
        // The extra record keeps data() pointing at storage even when n is 0.
        std::vector<StarRecord> stars(c.n + 1);
        EXPECT_EQ(DrawsMadeBy(5, [&](RandomSource& random) { GenerateGalaxy(stars.data(), c.n, c.shape, WhiteScheme, random); }), c.draws)
            << "shape " << c.shape << ", n " << c.n;
    }
    // The ranges below are empty, first 3 to end 3 and first 4 to end 2, and each is expected to
    // make no draws.
    StarRecord unused{};
    EXPECT_EQ(DrawsMadeBy(5, [&](RandomSource& random) { FillArm(&unused, 3, 3, ArmOf(ArmRows[0]), WhiteScheme, random); }), 0);
    EXPECT_EQ(DrawsMadeBy(5, [&](RandomSource& random) { FillBall(&unused, 4, 2, 1, 1, 1, WhiteScheme, random); }), 0);
}

// Every record up to n is written, and nothing past it.
TEST_F(GalaxyShapes, WritesExactlyTheGivenRecords)
{
    // NaN marks untouched fields: any write of a real value clears the mark, and stars[n] must
    // keep it.
    const double Unwritten = std::numeric_limits<double>::quiet_NaN();
    // Walks the shape enum as ints from Ellipsoid through FourArmSpiral, which relies on those
    // values being consecutive.
    for (int shape = Ellipsoid; shape <= FourArmSpiral; ++shape) {
        // The small sizes match the two-arm 9 and 10 and four-arm 11 and 12 cases above, where the
        // section split is tightest.
        for (int n : {1, 9, 10, 11, 12, 13, 1005}) {
            std::vector<StarRecord> stars(n + 1, StarRecord{Unwritten, Unwritten, Unwritten, Unwritten,
                                                            Unwritten, Unwritten, Unwritten});
            // Uses the fixture's stream unseeded and carried across iterations; only which records
            // get written is checked, not their values.
            GenerateGalaxy(stars.data(), n, static_cast<GalaxyShape>(shape), YellowScheme, random);
            for (int i = 0; i < n; ++i) {
                const StarRecord& s = stars[i];
                ASSERT_FALSE(std::isnan(s.X) || std::isnan(s.Y) || std::isnan(s.Z) || std::isnan(s.Red) ||
                             std::isnan(s.Green) || std::isnan(s.Blue) || std::isnan(s.Size))
                    << "shape " << shape << ", n " << n << ", star " << i;
            }
            // Only X of the extra record is tested.
            EXPECT_TRUE(std::isnan(stars[n].X)) << "shape " << shape << ", n " << n;
        }
    }
}

// (x/rx)^2 + (y/ry)^2 + (z/rz)^2 over stars first to end - 1, at most.
double LargestBallMeasure(const std::vector<StarRecord>& stars, int first, int end, double rx, double ry, double rz)
{
    // Starts at 0, so an empty range gives 0, which would fail the > 0.9 check.
    double largest = 0;
    for (int i = first; i < end; ++i) {
        const StarRecord& s = stars[i];
        // A value of 1 means a point on the ellipsoid's surface. For example, x = 9.6 and y = z =
        // 0 with radii 9.6, 3.2 and 3.2 give exactly 1.
        largest = std::max(largest, (s.X / rx) * (s.X / rx) + (s.Y / ry) * (s.Y / ry) + (s.Z / rz) * (s.Z / rz));
    }
    return largest;
}

// Ball stars are those before ballEnd: all 6000 for Ellipsoid and Sphere, 2400 for two-arm spirals
// and 2000 for four-arm. These match the 40% and one third seen in DrawCounts. The barred spiral's
// bulge is stretched to ry 4.
TEST_F(GalaxyShapes, BallsStayWithinTheirRadii)
{
    const struct {
        GalaxyShape shape;
        int ballEnd;  // of 6000 stars
        double rx, ry, rz;
    } cases[] = {
        {Ellipsoid, 6000, 9.6, 3.2, 3.2},    {Sphere, 6000, 4, 4, 4},
        {TightSpiral, 2400, 2, 2, 2},        {MediumSpiral, 2400, 2, 2, 2},
        {OpenSpiral, 2400, 2, 2, 2},         {BarredSpiral, 2400, 2, 4, 2},
        {FourArmSpiral, 2000, 2, 2, 2},
    };
    for (const auto& c : cases) {
        std::vector<StarRecord> stars(6000);
        SeedRandom(random, 31);
        GenerateGalaxy(stars.data(), 6000, c.shape, BlueScheme, random);
        const double largest = LargestBallMeasure(stars, 0, c.ballEnd, c.rx, c.ry, c.rz);
        // Slack absorbs rounding in the quotients and squares; in exact arithmetic the bound is 1.
        EXPECT_LE(largest, 1.0 + Slack) << "shape " << c.shape;
        // And the ball is filled out towards its surface, not shrunk.
        EXPECT_GT(largest, 0.9) << "shape " << c.shape;
    }
}

// The spiral point of an arm at angle theta.
void SpiralPoint(const ArmParameters& arm, double theta, double& x, double& y)
{
    // rho = Scale·e^(Growth·θ) is 2 at StartAngle, because Scale cancels e^(Growth·StartAngle).
    const double rho = arm.Scale * std::exp(arm.Growth * theta);
    // Only x is shifted, so the two Barred arms sit to the right and left of centre.
    x = rho * std::cos(theta) + arm.ShiftX;
    y = rho * std::sin(theta);
}

// Each star's angle is its first draw; replaying the stream gives it, and the
// star must lie within 1 of the spiral point at that angle in x, y and z.
TEST_F(GalaxyShapes, ArmScatterIsAtMostOneAboutTheSpiral)
{
    constexpr int Count = 3000;
    for (const ArmRow& row : ArmRows) {
        const ArmParameters arm = ArmOf(row);
        // Each arm star uses 7 draws and its angle comes from the first, so star i's angle is
        // stream[7 * i]. This stride must track FillArm's draw count.
        const std::vector<int> stream = DrawsAfterSeed(17, 7 * Count);
        std::vector<StarRecord> stars(Count);
        SeedRandom(random, 17);
        FillArm(stars.data(), 0, Count, arm, WhiteScheme, random);
        double largest = 0;
        for (int i = 0; i < Count; ++i) {
            // UnitRandomStep maps the 0..32767 draw onto 0..1, so theta runs from StartAngle up to
            // StartAngle + Sweep = EndAngle.
            const double theta = arm.StartAngle + stream[7 * i] * UnitRandomStep * arm.Sweep;
            double x, y;
            SpiralPoint(arm, theta, x, y);
            const StarRecord& s = stars[i];
            // Rounding error grows with coordinate size, so the tolerance is scaled by 1 plus the
            // larger of |x| and |y|.
            const double scale = 1 + std::max(std::abs(x), std::abs(y));
            ASSERT_LE(std::abs(s.X - x), 1.0 + Slack * scale) << row.name << ", star " << i;
            ASSERT_LE(std::abs(s.Y - y), 1.0 + Slack * scale) << row.name << ", star " << i;
            // z has no spiral term, so its bound needs no slack.
            ASSERT_LE(std::abs(s.Z), 1.0) << row.name << ", star " << i;
            largest = std::max({largest, std::abs(s.X - x), std::abs(s.Y - y), std::abs(s.Z)});
        }
        // A maximum above 0.8 over 3000 stars per arm shows the scatter still reaches close to its
        // full range of 1.
        EXPECT_GT(largest, 0.8) << row.name << ": the scatter has shrunk";
    }
}

// An angle draw of 32767 puts a star at the very tip, where there is no
// scatter left: exactly on the spiral, in the disc's plane.
TEST_F(GalaxyShapes, TipStarSitsOnTheSpiral)
{
    // Searches seeds upward from 0 for one whose first draw is 32767, which gives UnitRandom
    // exactly 1.0 for the angle.
    const uint32_t tipSeed = SeedWithFirstDraw([](int d) { return d == 32767; });
    for (const ArmRow& row : ArmRows) {
        const ArmParameters arm = ArmOf(row);
        StarRecord star{};
        SeedRandom(random, tipSeed);
        FillArm(&star, 0, 1, arm, RedScheme, random);
        double x, y;
        SpiralPoint(arm, arm.EndAngle, x, y);
        // Exact zero and exact x and y: with no scatter left, FillArm must reproduce SpiralPoint's
        // arithmetic bit for bit.
        EXPECT_EQ(star.Z, 0.0) << row.name;
        EXPECT_EQ(star.X, x) << row.name;
        EXPECT_EQ(star.Y, y) << row.name;
        // An independent check. At EndAngle the radius is Scale·e^(Growth·(Start + Sweep)) =
        // 2·e^(Growth·Sweep). For Tight 1 that is 2·e^(0.13 × 11.6416) ≈ 9.08.
        const double tipRadius = 2 * std::exp(arm.Growth * arm.Sweep);
        EXPECT_NEAR(std::hypot(star.X - arm.ShiftX, star.Y), tipRadius, tipRadius * Slack) << row.name;
    }
}

// At the root the spiral starts on the bulge's edge, radius 2.
TEST_F(GalaxyShapes, ArmRootsOnTheBulgeEdge)
{
    // Measured from the arm's shifted centre, so the barred arms also start at radius 2.
    for (const ArmRow& row : ArmRows) {
        const ArmParameters arm = ArmOf(row);
        double x, y;
        SpiralPoint(arm, arm.StartAngle, x, y);
        EXPECT_NEAR(std::hypot(x - arm.ShiftX, y), 2.0, 2 * Slack) << row.name;
    }
    // The barred spiral's arms start beside the ends of the bar.
    double x, y;
    // Barred 1 starts at Pi/2, where cos is about 6e-17, so x ≈ 0 + 2.2 and y = 2 × 1.
    SpiralPoint(ArmOf(ArmRows[6]), ArmRows[6].startAngle, x, y);
    EXPECT_NEAR(x, 2.2, Slack);
    EXPECT_NEAR(y, 2.0, Slack);
    // Barred 2 starts at 3Pi/2, which mirrors this to x ≈ -2.2 and y = -2.
    SpiralPoint(ArmOf(ArmRows[7]), ArmRows[7].startAngle, x, y);
    EXPECT_NEAR(x, -2.2, Slack);
    EXPECT_NEAR(y, -2.0, Slack);
}

}  // namespace
