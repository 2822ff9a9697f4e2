# Board drawings. Scrolling rows: 11 tokens, or a left half that is mirrored (even rows 6 tokens
# -> c0..c5 + mirror; odd rows 5 tokens -> c0..c4 + mirror, c10 empty). Rotating rows: 15 tokens,
# or a left half about the hub column (even rows: 4 tokens for c5..c8, mirrored to c9..c12; odd
# rows: 5 tokens for c4..c8, c8 on the axis, mirrored to c9..c12).


def S(rows):
    out = []
    for i, r in enumerate(rows):
        t = r.split()
        if len(t) == 11:
            out.append(r)
        elif i % 2 == 0 and len(t) == 6:
            out.append(' '.join(t + t[:5][::-1]))
        elif i % 2 == 1 and len(t) == 5:
            out.append(' '.join(t + t[::-1] + ['.']))
        else:
            raise SystemExit(f"row {i} '{r}': bad half")
    return out


def Rt(rows):
    out = []
    for i, r in enumerate(rows):
        t = r.split()
        if len(t) == 15:
            out.append(r)
        elif i % 2 == 0 and len(t) == 4:
            out.append(' '.join(['.'] * 5 + t + t[::-1] + ['.'] * 2))
        elif i % 2 == 1 and len(t) == 5:
            out.append(' '.join(['.'] * 4 + t + t[:4][::-1] + ['.'] * 2))
        else:
            raise SystemExit(f"rot row {i} '{r}': bad half")
    return out


ZERO15 = ' '.join(['.'] * 15)

# 1: Clear The Top, three colours in interleaved pairs: a woven mat.
level(1, 1, 30, S([
    'O O Y Y B B',
    'B B O O Y',
    'Y Y B B O O',
    'O O Y Y B',
    '. B O O Y Y',
    '. . B Y O',
]))

# 2: FreePandaCubs, three colours: three cubs sit in a tree's crown.
level(2, 2, 25, S([
    'G G P P G G',
    'P G G Y Y',
    'Y P P G G Y',
    'G Y Y P P',
    '. G @ Y Y @',
    '. P P G G',
    '. . Y Y . .',
]))

# 3: the rotating board, four colours round the hub.
level(3, 3, 30, [
    '. . . . . . . . . . . . . . .',
    '. . . . . O O Y Y G G . . . .',
    '. . . . O O Y Y G G B B . . .',
    '. . . . B B O O Y Y G G . . .',
    '. . . . G B B O O Y Y G G . .',
    '. . . . G G B B X O Y Y G . .',
    '. . . . Y G G B B O O Y . . .',
    '. . . . . Y Y G G B B O . . .',
    '. . . . . . O O Y Y G . . . .',
])

# 4: hurdles and glass: a castle wall.
level(4, 1, 40, S([
    'G B B Y Y O',
    'O G G B g',
    'Y O O G G B',
    'B Y g O O',
    'G H B Y Y O',
    '. O H G B',
    '. . Y B O .',
]))

# 5: wood and bombs: three cubs boxed in wood.
level(5, 2, 40, S([
    'T T P P B B',
    'P B B w T',
    'B w @ w Y Y',
    'Y P w * P',
    '. T T Y @ w',
    '. B * P T',
    '. . Y Y . .',
]))

# 6: rotating, hidden and question bubbles: a flower of three rings round the hub.
level(6, 3, 30, Rt([
    ZERO15,
    '. . . G O',
    '. . O G',
    '. O G B B',
    'O G ? Y',
    'O G B q X',
    'G O B Y',
    '. O G B ?',
    '. . O G',
]))

# 7: reapers and zombies: two reapers in their webs, a red shot frees each.
level(7, 1, 25, S([
    'B B Y Y R R',
    'B Y Y R G',
    'Y . . G R G',
    '. $ . G Z',
    'B . . Y Y B',
    'B B Y R B',
    '. Y R Y G .',
]))

# 8: big cages and a rainbow: a hexagon cage and a cub between two bases.
level(8, 2, 28, S([
    'K K G G B B',
    'K G G B R',
    'G O . . B ~',
    'O . # . B',
    'O R . . K @',
    '. R K K G',
    '. . B G . .',
]))

# 9: row eliminators and a gabriz: a factory under a chimney.
level(9, 1, 18, S([
    'R O O G G B',
    'O R G E B',
    'G G B B O A',
    'B C O R R',
    'R B B G O O',
    '. G E O R',
    '. . O R G .',
    '. . . G B',
]))

# 10: rotating gears and spelled bubbles: a clockwork.
level(10, 3, 28, Rt([
    ZERO15,
    '. . . Y P',
    '. P K Y',
    '. W G P P',
    'P K sG T',
    'W Y w K X',
    'P G T sP',
    '. K Y W T',
    '. P K G',
]))

# 11: a tall tower of spelled and freezed bubbles, five colours.
level(11, 1, 56, S([
    'O O B B R R',
    'G O sR B P',
    'R G fO P B B',
    'B R G O P',
    'O P B fB R G',
    'R B sO G B',
    'G B R P fR O',
    'O P B R G',
    'R O G sB B P',
    'B R fO P G',
    '. G R P B B',
    '. . G B R',
]))

# 12: rotating: freezed bubbles and wood round the hub, bombs, hidden and question bubbles.
level(12, 3, 50, Rt([
    ZERO15,
    '. . . D K',
    '. O sD fD',
    '. Y * G K',
    'K ? G fK',
    'D w fK O X',
    'K q D fD',
    '. G H O ?',
    '. K O *',
]))

# 13: a tall tree: gears, glass, a hexagon cage, a base and two cubs.
level(13, 2, 46, [
    'K K T T D D K K T T D',
    'K D D T T Y Y D D T T',
    'T T K K W D D T T K K',
    'T K K D D T T K @ D D',
    'D D Y Y K K g D D T T',
    'D T T K . . D D T T K',
    'K K D D . # . T T K K',
    'K D D T . . Y Y W D D',
    'T T K . D D T T K K T',
    'T K % . D T T K K D D',
    'Y Y K . T T K K D D T',
    'D @ K K T T D D Y Y T',
    'K K T T D D g K T T D',
])

# 14: reaper, gabriz, rainbow, freezed and wood: the reaper's garden.
level(14, 1, 18, S([
    'Y Y G G D D',
    'Y D B G .',
    'G G A D . $',
    'D Y B w .',
    'Y B ~ D G G',
    'G fG D Y B',
    'R R G B D Y',
    '. B R R D',
]))

# 15: zombies among wood: four cubs in a haunted wood, six colours.
level(15, 2, 55, S([
    'R O Y G B P',
    'O Y G B P',
    'Y w Z O @ R',
    'G B w R O',
    'B P O G Y G',
    'P R Y G B',
    '. O @ Y P Y',
    '. . B R .',
]))

# 16: rotating clockwork of gears, wood, freezed bubbles and a bomb, six colours.
level(16, 3, 49, Rt([
    ZERO15,
    '. . O B Y',
    '. G W P',
    '. T fO G B',
    'w B Y R',
    'O * P T X',
    'Y G R B',
    '. P W fT O',
    '. O B w',
]))

# 17: a tall wall of hurdles, row eliminators and spelled bubbles, six colours.
level(17, 1, 72, S([
    'R O Y G B P',
    'P R O H Y',
    'G B sP Y O R',
    'Y E G B R',
    'O P R H G B',
    'B Y sG O P',
    'R G Y P B O',
    'G B sY R B',
    '. P O G Y R',
    '. . R P B',
]))

# 18: bombs, a hexagon cage, two bases, hidden and question bubbles, two cubs.
level(18, 2, 72, S([
    'D K T G B R',
    'K T * B G',
    'T G B q R D',
    'G B R D .',
    'B % D K . # . K D B B',
    'R D K T .',
    '. @ R G B *',
    '. K D T R',
    '. . G D T .',
]))

# 19: rotating: question bubbles, rainbows and glass, six colours.
level(19, 3, 44, Rt([
    ZERO15,
    '. . K O R',
    '. B Y G',
    '. K G g O',
    'R O q B',
    'G B ~ K X',
    'O R B q',
    '. G Y K B',
    '. K O R',
]))

# 20: three reapers, freezed bubbles and gears, six colours.
level(20, 1, 49, S([
    'O Y B P T R',
    'Y . . T W',
    'B . $ . R O',
    'P . . fY B',
    'T R Y O B P',
    'R Y O B .',
    'O fP T P . $',
    'Y B R T .',
    '. O R Y B P',
    '. . P fO T',
]))

# 21: a tall tree of seven colours with gabriz, glass, spelled bubbles and four cubs.
level(21, 2, 75, S([
    'O Y G B P K',
    'Y G B P T',
    'G O T K O Y',
    'B P sK Y O',
    'P K O g G B',
    'K T @ B Y',
    'T O Y G sB P',
    'O Y G P K',
    'Y g B K T O',
    'G B P @ O',
    '. . O Y B .',
]))

# 22: rotating, seven colours: hidden, bomb, wood, freezed, spelled and a gear.
level(22, 3, 55, Rt([
    ZERO15,
    '. . R O Y',
    '. G B P',
    '. K fR O G',
    'Y ? B sY',
    'B P * K X',
    'G O R w',
    '. W Y fK P',
    '. R G O',
]))

# 23: Clear The Top in seven colours over wood, hurdles, a row eliminator and more.
level(23, 1, 48, S([
    'D Y G B P K',
    'T D Y G B',
    'K T w Y G H',
    'P K E sT Y',
    'B fP K T D G',
    'G B P ? T',
    'Y G * P K D',
    'D Y G B w',
    'T c Y q B K',
    'K T D Y G',
    '. K fT D Y G',
    '. . K T D',
]))

# 24: the finale: two hexagon cages, two bases, four cubs, seven colours.
level(24, 2, 64, S([
    'R O Y G B P',
    'O Y G B K',
    'Y G B . . P',
    'G B . # .',
    'B K fR . . E',
    'K R @ Y O',
    'P O * Y G B',
    'O B R G Y',
    'R Y G fB P K',
    '. G B P @',
    '. . P K R .',
]))
