#!/usr/bin/env zsh
# What zsh's completion system offers for a line, one word a line: an interactive zsh on a pty
# (zpty) with compinit and the completion folder first on fpath, every match written to a file
# as it is added, and the line completed by Tab, which then says it is done. Nothing is typed
# after the Tab until then: zsh would let typed-ahead keys cut the completion short.
#
#   zsh -f tests/cli/zsh_offers.zsh FPATH_DIR WORK_DIR LINE OFFERS_FILE
zmodload zsh/zpty || exit 2
local fpath_dir=$1 work=$2 line=$3 offers=$4
: >$offers
zpty shell "cd ${(q)work}; PS1= exec zsh -f -i"
zpty -w shell "fpath=(${(q)fpath_dir} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w shell "compadd() { local -a m; builtin compadd -O m \"\$@\"; print -rl -- \"\${(@)m/#/OFFER:}\" >>${(q)offers}; builtin compadd \"\$@\"; }"
zpty -w shell "complete-and-say() { zle complete-word; print COMPLETED >>${(q)offers}; }; zle -N complete-and-say; bindkey '^I' complete-and-say"
zpty -w -n shell "$line"$'\t'
for i in {1..400}; do
    grep -q '^COMPLETED' $offers && break
    sleep 0.05
done
zpty -d shell
grep -q '^COMPLETED' $offers || { print -u2 "zsh did not finish completing '$line'"; exit 1 }
sed -n 's/^OFFER://p' $offers
