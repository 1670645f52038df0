# The picture as a tmux pane shows it, for the tmux tests to source; they define pane().
#
# picture_of COLUMNS ROWS LEFT TOP: the picture's COLUMNS x ROWS cells from column LEFT and row
# TOP (from 0) hold every block in the pane, of either half or full, and blocks fill at least
# half of them: a cell of one colour is drawn as a blank, which text alone cannot tell from the
# border's, so the border's own checks find where the picture ends.
picture_of() {
    local LC_ALL=C.UTF-8
    local columns=$1 rows=$2 left=$3 top=$4 row=0 inside=0 line i
    while IFS= read -r line; do
        for ((i = 0; i < ${#line}; i++)); do
            [[ ${line:i:1} == [▀▄█] ]] || continue
            ((row >= top && row < top + rows && i >= left && i < left + columns)) || return 1
            ((inside += 1))
        done
        ((row += 1))
    done < <(pane)
    ((2 * inside >= columns * rows))
}
